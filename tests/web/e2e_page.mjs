// The site of scripts/build-web in headless Chromium, served by a plain static server
// (no special headers), as a user meets it:
//
//   node tests/web/e2e_page.mjs SITE NATIVE_PASS_FILES [SCREENSHOTS]
//
// the start screen, a refused entry, a whole pass for "12 kOhm" with its summary and
// closing prompt, hodnoty.html opened with its picture and downloaded with the same
// bytes as the x86-64 build's page of "12 kOhm" (NATIVE_PASS_FILES makes it; the
// background colour is random and masked), a second pass (the largest, whose time
// from Enter to the closing prompt it gives), K and the end with exit code 0, a new
// start by a function key and Ctrl-C in the entry with exit code 255; then a phone's
// screen: the grid within its width, a pass typed into the field and pressed on the
// buttons, K.  With SCREENSHOTS (a folder) it saves the console, the opened page and
// the phone there.  Chromium is the one on the PATH, with folders of its own
// (browser_folders.mjs).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import { chromium } from 'playwright-core';
import { BrowserEnvironment } from './browser_folders.mjs';

const [site, nativePassFiles, screenshots] = process.argv.slice(2).map((a) => path.resolve(a));
const Timeout = 60000;
let failures = 0;

function Check(condition, what) {
  if (condition) return;
  failures += 1;
  console.error(`e2e_page: ${what}`);
}

function FindOnPath(names) {
  for (const folder of (process.env.PATH || '').split(':'))
    for (const name of names) {
      const candidate = path.join(folder, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  return null;
}

// The x86-64 build's page of "12 kOhm", from its table of passes.
function NativePage() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kombinace-web-native-'));
  try {
    execFileSync(nativePassFiles, [], { cwd: work, stdio: 'ignore' });
    for (const name of fs.readdirSync(work).filter((n) => n.endsWith('.screen'))) {
      const firstRow = fs.readFileSync(path.join(work, name), 'utf8').split('\n')[0];
      if (firstRow.trimEnd() === 'Hodnota a jednotka:          12 kOhm')
        return fs.readFileSync(path.join(work, name.replace('.screen', '.html')));
    }
    throw new Error('the table of passes has no "12 kOhm"');
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

const MaskBackground = (bytes) =>
  Buffer.from(bytes).toString('latin1').replace(/bgcolor="#?[0-9A-Fa-f]{6}"/g, 'bgcolor="??????"');

const Types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.bmp': 'image/bmp' };

// Any static server would do: this one sends the files and their types, nothing more.
function Serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(path.resolve(folder)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const Rows = (page) => page.evaluate(() => window.kombinace.ScreenRows().map((r) => r.trimEnd()));

async function WaitForRow(page, row, text) {
  await page.waitForFunction(([r, t]) => window.kombinace && window.kombinace.ScreenRows()[r - 1].trimEnd() === t,
    [row, text], { timeout: Timeout });
}

// The program waits for a key (or has ended): what it shows is what it means to show.
async function WaitForKeyWait(page) {
  await page.waitForFunction(() => window.kombinace.Waiting() || window.kombinace.ExitCode() !== null,
    null, { timeout: Timeout });
}

async function ExpectRow(page, row, text) {
  const shown = (await Rows(page))[row - 1];
  Check(shown === text, `row ${row} is "${shown}", expected "${text}"`);
}

async function WaitForEnd(page, code) {
  await page.waitForFunction(() => window.kombinace.ExitCode() !== null, null, { timeout: Timeout });
  const ended = await page.evaluate(() => window.kombinace.ExitCode());
  Check(ended === code, `the program ended with ${ended}, expected ${code}`);
  const message = await page.locator('#konec-text').textContent();
  Check(message === `Program skončil s návratovým kódem ${code}.`, `the page says "${message}"`);
  Check(await page.locator('#znovu').isVisible(), 'no button to start again');
}

async function WholePass(page, typed) {
  await page.keyboard.type(typed);
  await WaitForRow(page, 1, `Hodnota a jednotka:          ${typed}`);
  const waitedBefore = await page.evaluate(() => window.kombinace.WaitedMilliseconds());
  const started = Date.now();
  await page.keyboard.press('Enter');
  await WaitForRow(page, 10, 'stiskem K program ukončíte');
  const total = Date.now() - started;
  const waited = (await page.evaluate(() => window.kombinace.WaitedMilliseconds())) - waitedBefore;
  return { Total: total, Tones: waited };
}

const nativePage = NativePage();
const server = await Serve(site);
const address = `http://127.0.0.1:${server.address().port}/index.html`;
const executablePath = FindOnPath(['chromium', 'chromium-browser']);
if (executablePath === null) {
  console.error('e2e_page: no chromium on the PATH');
  process.exit(77);
}
const browser = await chromium.launch({ executablePath, env: BrowserEnvironment('chromium') });
try {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  page.on('pageerror', (error) => Check(false, `error in the page: ${error.message}`));
  await page.goto(address);

  // The start screen.
  await WaitForRow(page, 6, ' stiskni libovlnou klávesu');
  await WaitForKeyWait(page);
  await ExpectRow(page, 2, '   tvořeno v prosinci 2009');
  await ExpectRow(page, 3, '   zkompilováno 25.12.2009');
  const blinking = await page.locator('#obrazovka .radek').nth(5).locator('span').nth(1).getAttribute('class');
  Check(/\bc15\b/.test(blinking) && /\bblika\b/.test(blinking), `the prompt's cells are "${blinking}"`);
  if (screenshots) await page.locator('#obrazovka').screenshot({ path: path.join(screenshots, 'web-console-start.png') });
  await page.keyboard.press('x');
  await WaitForRow(page, 1, 'Hodnota a jednotka:');

  // A refused entry, then the whole pass for "12 kOhm".
  await page.keyboard.type('abc');
  await WaitForRow(page, 1, 'Hodnota a jednotka:          abc');
  await page.keyboard.press('Enter');
  await WaitForRow(page, 5, 'Chybně zadaná hodnota, opakujte zadání');
  await WaitForRow(page, 1, 'Hodnota a jednotka:');
  await WholePass(page, '12 kOhm');
  await ExpectRow(page, 5, '  rozsah hodnot od 10 na 3 do 10 na 5 Ohmů');
  await ExpectRow(page, 7, 'Generování dokončeno, vygenerováno 48 kombinací');
  await ExpectRow(page, 8, 'Hodnoty uspořádány a přefiltrovány');
  await WaitForKeyWait(page);
  if (screenshots) await page.locator('#obrazovka').screenshot({ path: path.join(screenshots, 'web-console.png') });

  // The page offered after the pass: opened with its picture, and downloaded.
  await page.waitForFunction(() => window.kombinace.Passes() === 1, null, { timeout: Timeout });
  await page.locator('#otevrit').click();
  const shown = page.frameLocator('#prohlizec-ramec');
  await shown.locator('h3').first().waitFor({ timeout: Timeout });
  Check((await shown.locator('h3').first().textContent()).startsWith('Generovany kombinace REZISTORU 12000.0 Ohmu,'),
    'the opened page has another heading');
  const picture = shown.locator('img[src="zapojeni.bmp"]');
  await picture.scrollIntoViewIfNeeded();
  await page.waitForFunction(() => {
    const img = document.getElementById('prohlizec-ramec').contentDocument.querySelector('img');
    return img !== null && img.complete;
  }, null, { timeout: Timeout });
  Check(await picture.evaluate((img) => img.naturalWidth > 0), 'the page\'s picture did not load');
  if (screenshots) await page.screenshot({ path: path.join(screenshots, 'web-page.png') });
  await page.locator('#zavrit').click();

  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#stahnout').click()]);
  Check(download.suggestedFilename() === 'hodnoty.html', `the download is named ${download.suggestedFilename()}`);
  const downloaded = fs.readFileSync(await download.path());
  const written = Buffer.from(await page.evaluate(() => window.kombinace.PageBytes()));
  Check(downloaded.equals(written), 'the download differs from the file the program wrote');
  Check(MaskBackground(downloaded) === MaskBackground(nativePage),
    'the downloaded page differs from the x86-64 build\'s');

  // A second pass, the largest one, then K.
  await page.keyboard.press('Enter');
  await WaitForRow(page, 1, 'Hodnota a jednotka:');
  const largest = await WholePass(page, '0.1000000000u');
  console.log(`e2e_page: the pass of "0.1000000000u" took ${largest.Total} ms from Enter to the ` +
    `closing prompt, ${largest.Tones} ms of it the tones' waits`);
  await page.waitForFunction(() => window.kombinace.Passes() === 2, null, { timeout: Timeout });
  await WaitForKeyWait(page);
  await page.keyboard.press('k');
  await WaitForEnd(page, 0);

  // Started again, and ended by Ctrl-C.
  // A function key passes the start screen too, and its code is dropped.
  await page.locator('#znovu').click();
  await WaitForRow(page, 6, ' stiskni libovlnou klávesu');
  await WaitForKeyWait(page);
  await page.keyboard.press('F1');
  await WaitForRow(page, 1, 'Hodnota a jednotka:');
  await page.keyboard.type('7');
  await WaitForRow(page, 1, 'Hodnota a jednotka:          7');
  await WaitForKeyWait(page);
  await page.keyboard.press('Control+c');
  await WaitForEnd(page, 255);
  Check((await Rows(page)).some((row) => row.includes('^C')), 'no ^C on the screen');

  // A phone: the grid within the screen's width, a pass by the field and the buttons.
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const small = await phone.newPage();
  small.on('pageerror', (error) => Check(false, `error in the phone's page: ${error.message}`));
  await small.goto(address);
  await WaitForRow(small, 6, ' stiskni libovlnou klávesu');
  await WaitForKeyWait(small);
  const width = await small.locator('#obrazovka').evaluate((grid) => grid.getBoundingClientRect().right);
  Check(width <= 390, `the grid reaches ${width} px on a screen 390 px wide`);
  await small.locator('[data-klavesa=Enter]').tap();
  await WaitForRow(small, 1, 'Hodnota a jednotka:');
  await small.locator('#psani').fill('12 kOhm');
  await WaitForRow(small, 1, 'Hodnota a jednotka:          12 kOhm');
  await small.locator('[data-klavesa=Enter]').tap();
  await WaitForRow(small, 10, 'stiskem K program ukončíte');
  await WaitForKeyWait(small);
  if (screenshots) await small.screenshot({ path: path.join(screenshots, 'web-phone.png') });
  await small.locator('[data-klavesa=K]').tap();
  await WaitForEnd(small, 0);
} finally {
  await browser.close();
  server.close();
}
if (failures > 0) {
  console.error(`e2e_page: ${failures} checks failed`);
  process.exit(1);
}
console.log('e2e_page: all checks passed');
