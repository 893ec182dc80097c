// The site of scripts/build-browser in headless Chromium, served by a plain static server
// (no special headers), as a user meets it:
//
//   node program_tests/browser/e2e_site.mjs SITE NATIVE_PASS_FILES [SCREENSHOTS]
//
// On a laptop's window of 1280 x 720: no shift of the layout while the page loads, no
// fault axe-core finds at the start, in the entry, at the closing prompt and with the
// opened page (the page in its frame is the program's and left out), the start button, which starts the program and
// its audio (the start screen's signal is given to a running audio); the keys the
// browser keeps and those the program reads; a paste typed into the entry; a whole
// pass for "12 kOhm" with its summary and closing prompt; the results panel in the
// window without scrolling at 1280 x 720, 1366 x 768 and 1920 x 1080, and a notice
// leading to it in a low window; hodnoty.html opened with its picture while the keys go
// to the opened page (Esc closes it, and the grid has the focus as it closes),
// downloaded with the same bytes as the x86-64 build's page of "12 kOhm"
// (NATIVE_PASS_FILES makes it; the background colour is random and masked) and, with its picture, opened from disk; a second pass (the
// largest, whose time from Enter to the closing prompt it gives, and whose opened page
// the viewer's button orders by deviation and back), a third, K and the
// end with exit code 0; a new start, where the panel still offers the last whole page by both
// its buttons; Ctrl-C in the report, whose cut-off page is not offered; Ctrl-C in the
// entry.  Then for a screen reader, in the accessibility tree: the start button, the
// grid, its 25 rows as list items with their texts at the closing prompt of a pass with
// a refused entry first, and what the live region was told over it; the panel's name
// and description; the viewer a modal dialog that Tab does not leave; the colours'
// contrast as rendered, with more contrast asked for and with forced colours; the
// grid's focus ring; a key right after a click on a link, or Space on a focused link,
// the program's.  Then a phone's screen: the grid within its width, a pass typed into the
// field with a word composed by the keyboard, its Backspace, the buttons, the opened
// page's picture within the width, the stop button.  Phones upright and on their side
// and a tablet (360 x 640, 390 x 844 and 768 x 1024): the grid's letters at least 12 px,
// a pass by taps with the cursor's cell in view, nothing covered by the notice; a pass
// with the phone's keyboard open over the screen, the cursor's cell still in view and
// every button reached by a tap, and with a keyboard that shrinks only what the screen
// shows of the page, the cursor's cell in view; the opened page on a phone, scrolled sideways within
// the viewer to its last cell and free to be zoomed.  Last the site without the network
// after a first visit that fetched each file once, a whole pass, the opened page's
// picture and the picture's download, the site installable, and a changed site kept in
// place of the old one.  With SCREENSHOTS (a
// folder) it saves the console, the opened page and the phone there.  Chromium is the
// one on the PATH, with folders of its own (browser_folders.mjs), removed at the end.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { pathToFileURL } from 'node:url';
import axe from 'axe-core';
import { chromium } from 'playwright-core';
import { BrowserFolders } from './browser_folders.mjs';
import { FindOnPath, MaskBackground, NativePasses, Serve } from './e2e_common.mjs';

const [site, nativePassFiles, screenshots] = process.argv.slice(2).map((a) => path.resolve(a));
const Timeout = Number(process.env.E2E_TIMEOUT || 60000);
let failures = 0;

function Check(condition, what) {
  if (condition) return;
  failures += 1;
  console.error(`e2e_site: ${what}`);
}

// Everything the browser keeps goes to folders of its own (browser_folders.mjs), not to
// the home folder, with its profile and downloads; the test's own files beside them.
const browserFolders = BrowserFolders('chromium');
const work = fs.mkdtempSync(path.join(process.env.TMPDIR, 'e2e_site-'));

// The x86-64 build's page of "12 kOhm", from its table of passes.
function NativePage() {
  const twelve = NativePasses(nativePassFiles, fs.mkdtempSync(path.join(work, 'native-')))
    .find((pass) => pass.Typed.trimEnd() === '12 kOhm');
  if (twelve === undefined) throw new Error('the table of passes has no "12 kOhm"');
  return twelve.Page;
}

const Rows = (page) => page.evaluate(() => window.kombinace.ScreenRows().map((r) => r.trimEnd()));

async function WaitForRow(page, row, text) {
  try {
    await page.waitForFunction(([r, t]) => window.kombinace && window.kombinace.ScreenRows()[r - 1].trimEnd() === t,
      [row, text], { timeout: Timeout });
  } catch (error) {
    console.error(`e2e_site: waited for row ${row} to be "${text}", the screen is:\n` +
      (await Rows(page)).join('\n'));
    throw error;
  }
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

// Once the program is loaded: how far the page's layout has shifted since it began to
// load (the sum of the shifts Chromium reports, none of them after an input).
async function LayoutShiftOnLoad(page) {
  await page.waitForFunction(() => document.body.dataset.stav === 'pripraveno', null, { timeout: Timeout });
  return page.evaluate(() => performance.getEntriesByType('layout-shift')
    .filter((shift) => !shift.hadRecentInput).reduce((sum, shift) => sum + shift.value, 0));
}
const MostLayoutShift = 0.01;

// What axe-core (as the lock file says) finds wrong in the page as it stands; the
// opened page in its frame is the program's, and only the frame itself is looked at.
async function CheckAxe(page, when) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ content: axe.source });
  const violations = await page.evaluate(() => window.axe.run(document, { iframes: false, resultTypes: ['violations'] })
    .then((results) => results.violations.map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`)));
  Check(violations.length === 0, `axe ${when}: ${violations.join('; ')}`);
}

// The start button, once the program is loaded; the start screen with its key wait.
async function StartByButton(page, press = (button) => button.click()) {
  await page.waitForFunction(() => document.body.dataset.stav === 'pripraveno', null, { timeout: Timeout });
  await press(page.locator('#spustit'));
  await WaitForRow(page, 6, ' stiskni libovlnou klávesu');
  await WaitForKeyWait(page);
}

async function WholePass(page, typed) {
  await page.keyboard.type(typed);
  await WaitForRow(page, 1, `Hodnota a jednotka:          ${typed}`);
  const waitedBefore = await page.evaluate(() => window.kombinace.WaitedMilliseconds());
  const started = Date.now();
  await page.keyboard.press('Enter');
  await WaitForRow(page, 10, 'stiskem K program ukončíte');
  // The program writes its screen ahead of the frames while a tone sounds: the pass
  // ends for the user when the grid shows the prompt.
  await page.waitForFunction((t) => document.querySelectorAll('#obrazovka .radek')[9].textContent.trimEnd() === t,
    'stiskem K program ukončíte', { timeout: Timeout });
  const total = Date.now() - started;
  const waited = (await page.evaluate(() => window.kombinace.WaitedMilliseconds())) - waitedBefore;
  return { Total: total, Tones: waited };
}

// The bytes the panel's link gives, and the heading of the page its button opens.
async function OfferedByBoth(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#stahnout').click()]);
  const downloaded = fs.readFileSync(await download.path());
  await page.locator('#otevrit').click();
  const heading = page.frameLocator('#prohlizec-ramec').locator('h3').first();
  await heading.waitFor({ timeout: Timeout });
  const opened = await heading.textContent();
  await page.keyboard.press('Escape');
  await page.locator('#prohlizec').waitFor({ state: 'hidden', timeout: Timeout });
  return { Downloaded: downloaded, Heading: opened };
}

// hodnoty.html as the program has it.
const PageFile = async (page) => Buffer.from(await page.evaluate(() => window.kombinace.PageLatin1()), 'latin1');

const HeadingOf = (bytes) => /<h3>([^<]*)<\/h3>/.exec(Buffer.from(bytes).toString('latin1'))[1];

// Key presses made in the page, each answered by whether the page took it from the
// browser (its default prevented).
async function TakenByThePage(page, presses) {
  return page.evaluate((list) => list.map((init) => {
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    document.getElementById('obrazovka').dispatchEvent(event);
    return event.defaultPrevented;
  }), presses);
}

// The browser's own keys and the program's, as the browser names them.
const BrowserKeys = [
  { key: 'r', code: 'KeyR', ctrlKey: true }, { key: 'F5', code: 'F5' },
  { key: '+', code: 'Equal', ctrlKey: true, shiftKey: true }, { key: '=', code: 'Equal', ctrlKey: true },
  { key: '-', code: 'Minus', ctrlKey: true }, { key: '0', code: 'Digit0', ctrlKey: true },
  { key: 'l', code: 'KeyL', ctrlKey: true }, { key: 'p', code: 'KeyP', ctrlKey: true },
  { key: 'v', code: 'KeyV', ctrlKey: true }, { key: 'Insert', code: 'Insert', shiftKey: true },
  { key: 'ArrowLeft', code: 'ArrowLeft', altKey: true }, { key: 'F11', code: 'F11' },
  { key: 'F12', code: 'F12' }, { key: 'Tab', code: 'Tab' }, { key: 'Tab', code: 'Tab', shiftKey: true },
  { key: 'r', code: 'KeyR', metaKey: true }, { key: 'd', code: 'KeyD', altKey: true },
];
const ProgramKeys = [
  { key: 'a', code: 'KeyA' }, { key: 'A', code: 'KeyA', shiftKey: true },
  { key: '@', code: 'KeyV', ctrlKey: true, altKey: true }, { key: 's', code: 'KeyS', ctrlKey: true },
  { key: 'a', code: 'KeyA', ctrlKey: true }, { key: 'd', code: 'KeyD', ctrlKey: true },
  { key: 'f', code: 'KeyF', ctrlKey: true }, { key: 'Backspace', code: 'Backspace' },
  { key: 'F1', code: 'F1' }, { key: 'ArrowUp', code: 'ArrowUp' }, { key: 'Escape', code: 'Escape' },
];

async function Paste(page, text) {
  await page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData('text/plain', t);
    document.getElementById('obrazovka').dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

// --- For a screen reader, the keyboard alone and weak eyes ---------------------------

// Chromium's accessibility tree over the DevTools protocol: its nodes by id, and the
// text of a node as the StaticText below it says it.
async function AccessibilityTree(page) {
  const session = await page.context().newCDPSession(page);
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const Children = (node) => (node.childIds || []).map((id) => byId.get(id)).filter((child) => child !== undefined);
  const Below = (node) => [node, ...Children(node).flatMap(Below)];
  const Text = (node) => Below(node).filter((n) => !n.ignored && n.role?.value === 'StaticText')
    .map((n) => n.name.value).join('');
  const Find = (role, name) => nodes.filter((n) => !n.ignored && n.role?.value === role &&
    (name === undefined || n.name?.value === name));
  return { Children, Below, Text, Find };
}

// The texts the program writes, in the order a screen reader is told them over a pass
// with a refused entry first: the entry prompt and its help, the echo of "0", the
// blanked entry and the refusal, the echo of the entry typed again (a space as its
// word), the four summary lines, the generator's count (none of the progress figures),
// the report's two messages and the closing prompt.
const PassTold = ['Hodnota a jednotka:', 've tvaru např. 12 kOhm, 1.0100n, 0.55, 0.15 J',
  'jednotky: p,n,u,m pro C, cokoliv jiného,k,M pro R', 'program sám rozpozná C nebo R', '0',
  'Hodnota a jednotka:', 'Chybně zadaná hodnota, opakujte zadání', '1', '2', 'mezera', 'k', 'O', 'h', 'm',
  'Generují se kombinace REZISTORů:', 'povolená odchylka:+- 0.5000 %', 'tedy od 11991.51 do 12008.49 Ohmů',
  'rozsah hodnot od 10 na 3 do 10 na 5 Ohmů', 'Generování dokončeno, vygenerováno 48 kombinací',
  'Probíhá filtrace a třídění nalezených výsledků', 'Hodnoty uspořádány a přefiltrovány', 'stiskem K program ukončíte'];

// The grid's rows as 25 list items, each with its row's text, the cells hidden; one
// polite live region that was told PassTold; the controls named and described in
// Czech.
async function CheckScreenReader(page) {
  await page.waitForFunction(() => document.querySelectorAll('#radky > *')[9].textContent === 'stiskem K program ukončíte',
    null, { timeout: Timeout });
  const tree = await AccessibilityTree(page);
  const [grid] = tree.Find('application', 'Obrazovka programu');
  Check(grid !== undefined && /25 řádků/.test(grid.description?.value), 'the grid is not named and described');
  const [list] = tree.Find('list', 'Řádky obrazovky');
  const items = list === undefined ? [] : tree.Children(list).filter((n) => n.role?.value === 'listitem');
  const rows = await Rows(page);
  Check(items.length === 25 && items.every((item, r) => tree.Text(item) === rows[r]),
    `the rows are exposed as ${JSON.stringify(items.map(tree.Text))}, the screen is ${JSON.stringify(rows)}`);
  // Nothing of the grid but the rows' texts: a cell's character would be a text more.
  const texts = tree.Below(grid).filter((n) => !n.ignored && n.role?.value === 'StaticText');
  const shown = rows.filter((row) => row !== '').length;
  Check(texts.length === shown, `the grid exposes ${texts.length} texts for its ${shown} rows with text: ` +
    JSON.stringify(texts.map((n) => n.name.value)));

  const regions = tree.Find('log', 'Výpis programu');
  Check(regions.length === 1 && regions[0].properties.some((p) => p.name === 'live' && p.value.value === 'polite'),
    'no polite live region "Výpis programu"');
  const told = regions.length === 1 ? tree.Children(regions[0]).map(tree.Text) : [];
  const pass = told.slice(told.indexOf(PassTold[0]));
  Check(JSON.stringify(pass) === JSON.stringify(PassTold), `the live region was told ${JSON.stringify(told)}`);

  const [panel] = tree.Find('region', 'Stránka s výsledky');
  Check(panel !== undefined && /^Průchod 1: odpor 12000\.0/.test(panel.description?.value),
    `the panel is described as "${panel?.description?.value}"`);
}

// The start button is named and described before the start.
async function CheckStartButton(page) {
  await page.waitForFunction(() => document.body.dataset.stav === 'pripraveno', null, { timeout: Timeout });
  const tree = await AccessibilityTree(page);
  const [button] = tree.Find('button', 'Spustit program');
  Check(button !== undefined && button.description?.value.startsWith('Program zahraje při spuštění krátký tón'),
    `the start button is described as "${button?.description?.value}"`);
}

// The opened page is a modal dialog, named and described: Tab stays within it and
// reaches its Close button, the page behind is inert.
async function CheckViewerDialog(page) {
  const tree = await AccessibilityTree(page);
  const [dialog] = tree.Find('dialog', 'Stránka s výsledky hodnoty.html');
  Check(dialog !== undefined && /Zavírá ji tlačítko Zavřít/.test(dialog.description?.value) &&
    dialog.properties.some((p) => p.name === 'modal' && p.value.value === true), 'the viewer is no modal dialog');
  Check(await page.evaluate(() => document.getElementById('prohlizec').matches(':modal')), 'the viewer is not modal');
  const Presses = 8;
  for (const key of ['Tab', 'Shift+Tab']) {
    let closeReached = false;
    for (let i = 0; i < Presses; ++i) {
      await page.keyboard.press(key);
      const focused = await page.evaluate(() => {
        const active = document.activeElement;
        return { Inside: document.getElementById('prohlizec').contains(active), Close: active.id === 'zavrit' };
      });
      Check(focused.Inside, `${key} ${i + 1} leaves the viewer`);
      if (!focused.Inside) break;
      closeReached ||= focused.Close;
    }
    Check(closeReached, `${Presses} times ${key} never reach the Close button`);
  }
}

// The opened page has the keys: its frame has the focus.
async function WaitForOpenedPageFocus(page) {
  await page.waitForFunction(() => document.activeElement?.id === 'prohlizec-ramec', null, { timeout: Timeout });
}

// The grid has the focus in the very task that closes the viewer, before the dialog's
// close event: a key pressed at once is the program's, not the Open button's, to which
// the browser gives the focus back when a modal dialog closes.
async function CheckFocusAsTheViewerCloses(page) {
  await page.locator('#otevrit').click();
  await WaitForOpenedPageFocus(page);
  const focused = await page.evaluate(() => {
    document.getElementById('zavrit').click();
    return document.activeElement.id;
  });
  Check(focused === 'obrazovka', `as the viewer closes, "${focused}" has the focus, not the grid`);
  await page.locator('#prohlizec').waitFor({ state: 'hidden', timeout: Timeout });
}

// Each colour seen on the grid against the grid's background, as the engine renders
// them: every cell with a character at least least:1.
async function LeastCellContrast(page) {
  return page.evaluate(() => {
    const Channels = (colour) => colour.match(/[\d.]+/g).slice(0, 3).map(Number).map((c) => c / 255);
    const Linear = (c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
    const Luminance = (colour) => {
      const [r, g, b] = Channels(colour).map(Linear);
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const grid = document.getElementById('obrazovka');
    const background = Luminance(getComputedStyle(grid).backgroundColor);
    let least = Infinity;
    for (const cell of grid.querySelectorAll('.radek span')) {
      if (cell.textContent.trim() === '') continue;
      const [light, dark] = [Luminance(getComputedStyle(cell).color), background].sort((a, b) => b - a);
      least = Math.min(least, (light + 0.05) / (dark + 0.05));
    }
    return least;
  });
}

async function CheckContrast(page) {
  const session = await page.context().newCDPSession(page);
  const cases = [[[], 4.5], [[{ name: 'prefers-contrast', value: 'more' }], 7],
    [[{ name: 'forced-colors', value: 'active' }], 4.5]];
  for (const [features, least] of cases) {
    await session.send('Emulation.setEmulatedMedia', { features });
    const contrast = await LeastCellContrast(page);
    Check(contrast >= least, `with ${JSON.stringify(features)} a cell reads ${contrast.toFixed(2)}:1 on the grid`);
  }
  await session.send('Emulation.setEmulatedMedia', { features: [] });
  await session.detach();
}

// At the closing prompt, a key right after a click on either of the panel's links, and
// the space bar on a link that has the focus, are the program's: each starts a pass,
// whose entry and Enter then reach the program too.
async function CheckKeysAfterLinks(page) {
  for (const press of [
    async () => {
      await Promise.all([page.waitForEvent('download'), page.locator('#stahnout').click()]);
      await page.keyboard.press('Space');
    },
    async () => {
      await Promise.all([page.waitForEvent('download'), page.locator('#obrazek').click()]);
      await page.keyboard.press('x');
    },
    async () => {
      await page.locator('#stahnout').focus();
      await page.keyboard.press('Space');
    },
  ]) {
    await press();
    await WaitForRow(page, 1, 'Hodnota a jednotka:');
    await WholePass(page, '12 kOhm');
    await WaitForKeyWait(page);
  }
}

async function ScreenReader(browser, address) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  page.on('pageerror', (error) => Check(false, `error in the page: ${error.message}`));
  await page.goto(address);
  await CheckStartButton(page);
  await StartByButton(page);
  await page.keyboard.press('x');
  await WaitForRow(page, 1, 'Hodnota a jednotka:');
  await WaitForKeyWait(page);
  await page.keyboard.type('0');
  await page.keyboard.press('Enter');
  await WaitForRow(page, 5, 'Chybně zadaná hodnota, opakujte zadání');
  await WaitForKeyWait(page);
  await WholePass(page, '12 kOhm');
  await WaitForKeyWait(page);
  await page.waitForFunction(() => window.kombinace.Passes() === 1, null, { timeout: Timeout });
  await CheckScreenReader(page);
  await CheckContrast(page);
  Check(await page.evaluate(() => document.activeElement.id === 'obrazovka' &&
    getComputedStyle(document.activeElement).outlineStyle !== 'none'), 'the grid has the focus and shows no ring');
  await CheckKeysAfterLinks(page);
  await context.close();
}

// Whether the element lies wholly inside the window as it stands, unscrolled.
async function InWindow(page, selector) {
  return page.evaluate((s) => {
    const box = document.querySelector(s).getBoundingClientRect();
    return window.scrollY === 0 && box.top >= 0 && box.left >= 0 && box.bottom <= window.innerHeight &&
      box.right <= window.innerWidth && box.height > 0;
  }, selector);
}

async function Laptop(browser, address, nativePage) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  page.on('pageerror', (error) => Check(false, `error in the page: ${error.message}`));
  await page.goto(address);

  // The start button starts the program and its audio, and the signal is given to it.
  Check((await page.evaluate(() => window.kombinace.Audio().State)) === 'none', 'audio before the start');
  const shift = await LayoutShiftOnLoad(page);
  Check(shift <= MostLayoutShift, `the layout shifts by ${shift} while the page loads`);
  await CheckAxe(page, 'at the start');
  await StartByButton(page);
  const audio = await page.evaluate(() => window.kombinace.Audio());
  Check(audio.State === 'running' && audio.Tones.join() === '440,600,800',
    `at the start screen the audio is ${audio.State} with the tones ${audio.Tones}`);
  Check(await page.locator('#spustit').isHidden(), 'the start button stays over the grid');
  await ExpectRow(page, 2, '   tvořeno v prosinci 2009');
  await ExpectRow(page, 3, '   zkompilováno 25.12.2009');
  const blinking = await page.locator('#obrazovka .radek').nth(5).locator('span').nth(1).getAttribute('class');
  Check(/\bc15\b/.test(blinking) && /\bblika\b/.test(blinking), `the prompt's cells are "${blinking}"`);
  if (screenshots) await page.locator('#obrazovka').screenshot({ path: path.join(screenshots, 'browser-console-start.png') });
  await page.keyboard.press('x');
  await WaitForRow(page, 1, 'Hodnota a jednotka:');

  // The browser keeps its keys, and nothing of them reaches the entry; the program's
  // keys are the page's.
  const browserTaken = await TakenByThePage(page, BrowserKeys);
  BrowserKeys.forEach((init, i) => Check(!browserTaken[i], `the page takes the browser's key ${JSON.stringify(init)}`));
  await page.keyboard.type('7');
  await WaitForRow(page, 1, 'Hodnota a jednotka:          7');
  await CheckAxe(page, 'during the entry');
  const programTaken = await TakenByThePage(page, ProgramKeys);
  ProgramKeys.forEach((init, i) => Check(programTaken[i], `the page leaves the program's key ${JSON.stringify(init)}`));
  await page.keyboard.press('Escape');
  await WaitForRow(page, 1, 'Hodnota a jednotka:');

  // A paste is typed: at most 126 characters reach the line, control characters are
  // dropped, and a line end is Enter.
  await Paste(page, 'x'.repeat(130));
  await WaitForRow(page, 2, 'x'.repeat(75));
  await ExpectRow(page, 1, `Hodnota a jednotka:          ${'x'.repeat(51)}`);
  await page.keyboard.press('Escape');
  await WaitForRow(page, 1, 'Hodnota a jednotka:');
  await Paste(page, '12 k\tOhm\r\n');
  await WaitForRow(page, 10, 'stiskem K program ukončíte');
  await ExpectRow(page, 1, 'Hodnota a jednotka:          12 kOhm');
  await ExpectRow(page, 5, '  rozsah hodnot od 10 na 3 do 10 na 5 Ohmů');
  await ExpectRow(page, 7, 'Generování dokončeno, vygenerováno 48 kombinací');
  await ExpectRow(page, 8, 'Hodnoty uspořádány a přefiltrovány');
  await WaitForKeyWait(page);
  if (screenshots) await page.locator('#obrazovka').screenshot({ path: path.join(screenshots, 'browser-console.png') });
  await CheckAxe(page, 'at the closing prompt');

  // The panel in the window without scrolling; in a low one a notice leads to it.
  await page.waitForFunction(() => window.kombinace.Passes() === 1, null, { timeout: Timeout });
  for (const [width, height] of [[1280, 720], [1366, 768], [1920, 1080]]) {
    await page.setViewportSize({ width, height });
    for (const what of ['#obrazovka', '#otevrit', '#stahnout', '#obrazek'])
      Check(await InWindow(page, what), `at ${width} x ${height}, ${what} is not in the window`);
    await page.locator('#upozorneni').waitFor({ state: 'hidden', timeout: Timeout });
  }
  await page.setViewportSize({ width: 1024, height: 600 });
  await page.locator('#upozorneni').waitFor({ state: 'visible', timeout: Timeout });
  await page.locator('#upozorneni').click();
  await page.locator('#upozorneni').waitFor({ state: 'hidden', timeout: Timeout });
  Check(await page.locator('#otevrit').isVisible(), 'the notice does not lead to the panel');
  await page.setViewportSize({ width: 1280, height: 720 });
  await page.evaluate(() => window.scrollTo(0, 0));

  // The page opened with its picture; the keys are the opened page's, Esc closes it.
  await page.locator('#otevrit').click();
  const shown = page.frameLocator('#prohlizec-ramec');
  await shown.locator('h3').first().waitFor({ timeout: Timeout });
  Check((await shown.locator('h3').first().textContent()).startsWith('Generovany kombinace REZISTORU 12000.0 Ohmu,'),
    'the opened page has another heading');
  await page.waitForFunction(() => {
    const img = document.getElementById('prohlizec-ramec').contentDocument.querySelector('img');
    return img !== null && img.complete;
  }, null, { timeout: Timeout });
  Check(await shown.locator('img[src="zapojeni.bmp"]').evaluate((img) => img.naturalWidth > 0),
    'the page\'s picture did not load');
  if (screenshots) await page.screenshot({ path: path.join(screenshots, 'browser-page.png') });
  await CheckAxe(page, 'with the opened page');
  // The frame takes the focus at its load event, which may come after the picture is
  // complete: till then the Close button has it, and the space bar would press it.
  await WaitForOpenedPageFocus(page);
  for (const key of ['PageDown', 'Space', 'ArrowDown', 'k', 'Enter'])
    await page.keyboard.press(key);
  await page.waitForFunction(() => document.getElementById('prohlizec-ramec').contentWindow.scrollY > 0,
    null, { timeout: Timeout });
  await ExpectRow(page, 10, 'stiskem K program ukončíte');
  Check(await page.evaluate(() => window.kombinace.Waiting()), 'the keys of the opened page reached the program');
  await CheckViewerDialog(page);
  await page.keyboard.press('Escape');
  await page.locator('#prohlizec').waitFor({ state: 'hidden', timeout: Timeout });
  Check(await page.evaluate(() => window.kombinace.Waiting() && window.kombinace.ExitCode() === null),
    'Esc in the opened page reached the program');
  Check(await page.evaluate(() => document.activeElement.id === 'obrazovka'), 'the focus is not back on the grid');
  await CheckFocusAsTheViewerCloses(page);

  // Downloaded with its picture, and opened from disk.
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#stahnout').click()]);
  Check(download.suggestedFilename() === 'hodnoty.html', `the download is named ${download.suggestedFilename()}`);
  const [pictureDownload] = await Promise.all([page.waitForEvent('download'), page.locator('#obrazek').click()]);
  Check(pictureDownload.suggestedFilename() === 'zapojeni.bmp',
    `the picture's download is named ${pictureDownload.suggestedFilename()}`);
  const saved = fs.mkdtempSync(path.join(work, 'saved-'));
  await download.saveAs(path.join(saved, download.suggestedFilename()));
  await pictureDownload.saveAs(path.join(saved, pictureDownload.suggestedFilename()));
  const downloaded = fs.readFileSync(path.join(saved, 'hodnoty.html'));
  const pageA = await PageFile(page);
  Check(downloaded.equals(pageA), 'the download differs from the file the program wrote');
  Check(MaskBackground(downloaded.toString('latin1')) === MaskBackground(nativePage),
    'the downloaded page differs from the x86-64 build\'s');
  Check(fs.readFileSync(path.join(saved, 'zapojeni.bmp')).equals(fs.readFileSync(path.join(site, 'zapojeni.bmp'))),
    'the picture\'s download differs from the site\'s');
  const fromDisk = await context.newPage();
  await fromDisk.goto(pathToFileURL(path.join(saved, 'hodnoty.html')).href);
  await fromDisk.waitForFunction(() => document.querySelector('img').complete, null, { timeout: Timeout });
  Check(await fromDisk.evaluate(() => document.querySelector('img').naturalWidth > 0),
    'the page saved with its picture shows no picture');
  await fromDisk.close();

  // A second pass, the largest one, a third, then K.
  await page.keyboard.press('Enter');
  await WaitForRow(page, 1, 'Hodnota a jednotka:');
  const largest = await WholePass(page, '0.1000000000u');
  console.log(`e2e_site: the pass of "0.1000000000u" took ${largest.Total} ms from Enter to the ` +
    `closing prompt, ${largest.Tones} ms of it the tones' waits`);
  await page.waitForFunction(() => window.kombinace.Passes() === 2, null, { timeout: Timeout });
  await WaitForKeyWait(page);
  await CheckRowOrder(page);
  await page.keyboard.press('Enter');
  await WaitForRow(page, 1, 'Hodnota a jednotka:');
  await WholePass(page, '0.55');
  await page.waitForFunction(() => window.kombinace.Passes() === 3, null, { timeout: Timeout });
  const pageB = await PageFile(page);
  await WaitForKeyWait(page);
  await page.keyboard.press('k');
  await WaitForEnd(page, 0);

  // Started again, the start screen has emptied hodnoty.html; the panel still offers
  // the last whole page by both its buttons.  A function key passes the start screen,
  // and its code is dropped.
  await page.locator('#znovu').click();
  await WaitForRow(page, 6, ' stiskni libovlnou klávesu');
  await WaitForKeyWait(page);
  Check((await PageFile(page)).length === 0, 'the start left hodnoty.html');
  const afterK = await OfferedByBoth(page);
  Check(afterK.Downloaded.equals(pageB), 'after K and a new start the link offers another page');
  Check(afterK.Heading === HeadingOf(pageB), `after K and a new start the button opens "${afterK.Heading}"`);
  await page.keyboard.press('F1');
  await WaitForRow(page, 1, 'Hodnota a jednotka:');

  // Ctrl-C while the report is written: its cut-off page is not offered.
  // The program's one wait in the report is its tone, before the page's last piece.
  await page.keyboard.type('12 kOhm');
  await WaitForRow(page, 1, 'Hodnota a jednotka:          12 kOhm');
  await page.keyboard.press('Enter');
  await WaitForRow(page, 8, 'Probíhá filtrace a třídění nalezených výsledků');
  await page.keyboard.press('Control+c');
  await WaitForEnd(page, 255);
  const cut = await PageFile(page);
  Check(cut.length > 0 && !cut.toString('latin1').endsWith('</html>'), 'Ctrl-C did not cut the page off');
  Check(await page.locator('#konec-stranka').isVisible(), 'nothing says that the page was cut off');
  Check(Buffer.from(await page.evaluate(() => window.kombinace.OfferedLatin1()), 'latin1').equals(pageB),
    'after Ctrl-C in the report the panel offers another page');
  await page.locator('#znovu').click();
  await WaitForRow(page, 6, ' stiskni libovlnou klávesu');
  await WaitForKeyWait(page);
  const afterBreak = await OfferedByBoth(page);
  Check(afterBreak.Downloaded.equals(pageB), 'after Ctrl-C and a new start the link offers another page');
  Check(afterBreak.Heading === HeadingOf(pageB), `after Ctrl-C and a new start the button opens "${afterBreak.Heading}"`);

  // Ended by Ctrl-C in the entry.
  await page.keyboard.press('x');
  await WaitForRow(page, 1, 'Hodnota a jednotka:');
  await page.keyboard.type('7');
  await WaitForRow(page, 1, 'Hodnota a jednotka:          7');
  await WaitForKeyWait(page);
  await page.keyboard.press('Control+c');
  await WaitForEnd(page, 255);
  Check((await Rows(page)).some((row) => row.includes('^C')), 'no ^C on the screen');
  await context.close();
}

// A word composed by the phone's keyboard, as Chromium's input method emulation gives it.
async function Compose(page, word) {
  const session = await page.context().newCDPSession(page);
  for (let length = 1; length <= word.length; ++length)
    await session.send('Input.imeSetComposition', { text: word.slice(0, length), selectionStart: length, selectionEnd: length });
  await session.send('Input.insertText', { text: word });
  await session.detach();
}

async function Phone(browser, address) {
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const small = await phone.newPage();
  small.on('pageerror', (error) => Check(false, `error in the phone's page: ${error.message}`));
  await small.goto(address);
  const shift = await LayoutShiftOnLoad(small);
  Check(shift <= MostLayoutShift, `on a phone the layout shifts by ${shift} while the page loads`);
  await StartByButton(small, (button) => button.tap());
  const width = await small.locator('#konzole').evaluate((holder) => holder.getBoundingClientRect().right);
  Check(width <= 390, `the grid's box reaches ${width} px on a screen 390 px wide`);
  await small.locator('[data-klavesa=Enter]').tap();
  await WaitForRow(small, 1, 'Hodnota a jednotka:');
  await small.locator('#psani').fill('12 x');
  await WaitForRow(small, 1, 'Hodnota a jednotka:          12 x');
  await small.locator('[data-klavesa=Backspace]').tap();
  await WaitForRow(small, 1, 'Hodnota a jednotka:          12');
  await small.locator('#psani').focus();
  await Compose(small, 'kOhm');
  await WaitForRow(small, 1, 'Hodnota a jednotka:          12 kOhm');
  await small.locator('[data-klavesa=Enter]').tap();
  await WaitForRow(small, 10, 'stiskem K program ukončíte');
  await WaitForKeyWait(small);
  if (screenshots) await small.screenshot({ path: path.join(screenshots, 'browser-phone.png') });

  // The opened page's picture within the screen's width.
  await small.locator('#otevrit').tap();
  await small.waitForFunction(() => {
    const img = document.getElementById('prohlizec-ramec').contentDocument.querySelector('img');
    return img !== null && img.complete && img.naturalWidth > 0;
  }, null, { timeout: Timeout });
  const right = await small.frameLocator('#prohlizec-ramec').locator('img').evaluate((img) => img.getBoundingClientRect().right);
  Check(right <= 390, `the opened page's picture reaches ${right} px on a screen 390 px wide`);
  await small.locator('#zavrit').tap();
  await small.locator('[data-klavesa=K]').tap();
  await WaitForEnd(small, 0);

  // Stopped by its button.
  await small.locator('#znovu').tap();
  await WaitForRow(small, 6, ' stiskni libovlnou klávesu');
  await WaitForKeyWait(small);
  await small.locator('[data-klavesa=Ukoncit]').tap();
  await WaitForEnd(small, 255);
  await phone.close();
}

// How the page lies on a screen of the given size: the grid's letters, whether the
// cursor's cell is within what the screen shows (and within the grid's box), and
// whatever control or text the notice covers.
function PhoneLayout() {
  const cell = document.querySelector('#obrazovka .kurzor');
  const view = window.visualViewport;
  const holder = document.getElementById('konzole').getBoundingClientRect();
  const box = cell.getBoundingClientRect();
  const inside = box.left >= Math.max(0, holder.left) - 0.5 && box.right <= Math.min(view.width, holder.right) + 0.5 &&
    box.top >= 0 && box.bottom <= view.height;
  const notice = document.getElementById('upozorneni');
  const covered = [];
  if (!notice.hidden && getComputedStyle(notice).position === 'fixed') {
    const over = notice.getBoundingClientRect();
    for (const element of document.querySelectorAll('button, a, input, p, h1, h2, #obrazovka')) {
      if (element === notice || element.closest('[hidden]') !== null) continue;
      const under = element.getBoundingClientRect();
      if (under.width > 0 && under.left < over.right && over.left < under.right && under.top < over.bottom && over.top < under.bottom)
        covered.push(element.id || element.textContent.trim().slice(0, 30));
    }
  }
  return { FontSize: parseFloat(getComputedStyle(cell).fontSize), CursorInside: inside, Covered: covered,
    Notice: !notice.hidden };
}

// Until the grid shows the cursor at row and column (from 1): the page has drawn the
// frame, and kept the cell in view as it did.
const WaitForCursorAt = (page, row, column) => page.waitForFunction(([r, c]) =>
  document.querySelectorAll('#obrazovka .radek')[r - 1].children[c - 1].classList.contains('kurzor'),
[row, column], { timeout: Timeout });

// Phones upright and on their side and a tablet, with touch: letters of 12 px at
// least, a whole pass by the screen's keyboard and the buttons, the cursor's cell in
// view as the entry is typed and at the closing prompt, and nothing the notice covers.
const Screens = [[360, 640], [640, 360], [390, 844], [844, 390], [768, 1024]];
const LeastFontSize = 12;
async function PhoneLayouts(browser, address) {
  for (const [width, height] of Screens) {
    const context = await browser.newContext({ viewport: { width, height }, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    page.on('pageerror', (error) => Check(false, `error at ${width} x ${height}: ${error.message}`));
    await page.goto(address);
    await StartByButton(page, (button) => button.tap());
    await page.locator('[data-klavesa=Enter]').tap();
    await WaitForRow(page, 1, 'Hodnota a jednotka:');
    await page.locator('#psani').fill('12 kOhm');
    await WaitForRow(page, 1, 'Hodnota a jednotka:          12 kOhm');
    await WaitForCursorAt(page, 1, 37);
    const typing = await page.evaluate(PhoneLayout);
    Check(typing.CursorInside, `at ${width} x ${height} the cursor's cell is out of view in the entry`);
    await page.locator('[data-klavesa=Enter]').tap();
    await WaitForRow(page, 10, 'stiskem K program ukončíte');
    await page.waitForFunction(() => window.kombinace.Passes() === 1 && window.kombinace.Waiting(), null, { timeout: Timeout });
    await WaitForCursorAt(page, 11, 1);
    // The notice, where there is one, is laid out in the frame after the panel's.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const shown = await page.evaluate(PhoneLayout);
    Check(shown.FontSize >= LeastFontSize, `at ${width} x ${height} the grid's letters are ${shown.FontSize} px`);
    Check(shown.CursorInside, `at ${width} x ${height} the cursor's cell is out of view at the closing prompt`);
    Check(shown.Covered.length === 0, `at ${width} x ${height} the notice covers ${shown.Covered.join(', ')}`);
    if (screenshots) await page.screenshot({ path: path.join(screenshots, `browser-phone-${width}x${height}.png`) });
    await page.locator('[data-klavesa=K]').tap();
    await WaitForEnd(page, 0);
    await context.close();
  }
}

// The phone's own keyboard open over the lower part of its screen, upright and on its
// side: what the page is shown in shrinks to what the keyboard leaves (this Chromium,
// headless, gives no visual viewport of its own, so the window shrinks as a phone's
// does that resizes the page for its keyboard).  The cursor's row and column stay in what is shown as the entry is
// typed and at the closing prompt, and each of the keys' buttons, brought into view,
// is the one a tap there reaches.
// Width, height, and the height the keyboard leaves.
const Keyboards = [[360, 640, 300], [640, 360, 150]];
function KeysReached() {
  const unreached = [];
  for (const button of document.querySelectorAll('#telefon button, #psani')) {
    button.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const box = button.getBoundingClientRect();
    const at = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    if (at !== button) unreached.push(button.dataset.klavesa || button.id);
  }
  return unreached;
}
const WaitForCursorShown = (page, what) => page.waitForFunction(`(${PhoneLayout})().CursorInside`, null, { timeout: Timeout })
  .then(() => null, () => Check(false, `with the phone's keyboard open the cursor's cell is out of view ${what}`));
async function WithKeyboards(browser, address) {
  for (const [width, height, open] of Keyboards) await WithKeyboard(browser, address, width, height, open);
  for (const [width, height, open] of Keyboards) await WithKeyboardOverThePage(browser, address, width, height, open);
}

// A phone whose keyboard leaves the page's layout as it is and shrinks only what the
// screen shows of it, the visual viewport (as phones' browsers do by default): the
// page's visual viewport stands in for the phone's, its height what the keyboard
// leaves once the test says so, and the cursor's row and column stay in what it
// shows as the entry is typed and at the closing prompt.
function KeyboardOverThePage() {
  const real = window.visualViewport;
  const shown = new EventTarget();
  const Real = (name) => ({ get: () => real[name] });
  Object.defineProperties(shown, {
    width: Real('width'), offsetLeft: Real('offsetLeft'), offsetTop: Real('offsetTop'),
    pageLeft: Real('pageLeft'), pageTop: Real('pageTop'), scale: Real('scale'),
    height: { get: () => window.kombinaceKeyboardLeaves ?? real.height },
  });
  Object.defineProperty(window, 'visualViewport', { get: () => shown });
  window.kombinaceOpenKeyboard = (leaves) => {
    window.kombinaceKeyboardLeaves = leaves;
    shown.dispatchEvent(new Event('resize'));
  };
}
async function WithKeyboardOverThePage(browser, address, width, height, open) {
  const context = await browser.newContext({ viewport: { width, height }, isMobile: true, hasTouch: true });
  await context.addInitScript(KeyboardOverThePage);
  const page = await context.newPage();
  page.on('pageerror', (error) => Check(false, `error with the phone's keyboard over the page: ${error.message}`));
  await page.goto(address);
  await StartByButton(page, (button) => button.tap());
  await page.locator('[data-klavesa=Enter]').tap();
  await WaitForRow(page, 1, 'Hodnota a jednotka:');
  await page.locator('#psani').tap();
  await page.evaluate((leaves) => window.kombinaceOpenKeyboard(leaves), open);
  Check(await page.evaluate(() => window.innerHeight) === height, 'the page\'s layout changed with the keyboard');
  await page.locator('#psani').fill('12 kOhm');
  await WaitForRow(page, 1, 'Hodnota a jednotka:          12 kOhm');
  await WaitForCursorAt(page, 1, 37);
  await WaitForCursorShown(page, `in the entry at ${width} x ${height}, the keyboard over the page`);
  await page.locator('[data-klavesa=Enter]').tap();
  await WaitForRow(page, 10, 'stiskem K program ukončíte');
  await page.waitForFunction(() => window.kombinace.Passes() === 1 && window.kombinace.Waiting(), null, { timeout: Timeout });
  await WaitForCursorAt(page, 11, 1);
  await WaitForCursorShown(page, `at the closing prompt at ${width} x ${height}, the keyboard over the page`);
  await page.locator('[data-klavesa=K]').tap();
  await WaitForEnd(page, 0);
  await context.close();
}
async function WithKeyboard(browser, address, width, height, open) {
  const context = await browser.newContext({ viewport: { width, height }, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  page.on('pageerror', (error) => Check(false, `error with the phone's keyboard open: ${error.message}`));
  await page.goto(address);
  await StartByButton(page, (button) => button.tap());
  await page.locator('[data-klavesa=Enter]').tap();
  await WaitForRow(page, 1, 'Hodnota a jednotka:');
  await page.locator('#psani').tap();
  await page.setViewportSize({ width, height: open });
  await page.waitForFunction((shown) => window.visualViewport.height === shown, open, { timeout: Timeout });
  await page.locator('#psani').fill('12 kOhm');
  await WaitForRow(page, 1, 'Hodnota a jednotka:          12 kOhm');
  await WaitForCursorAt(page, 1, 37);
  await WaitForCursorShown(page, `in the entry at ${width} x ${height}`);
  const unreached = await page.evaluate(KeysReached);
  Check(unreached.length === 0, `at ${width} x ${height} with the phone's keyboard open no tap reaches ${unreached.join(', ')}`);
  await page.locator('[data-klavesa=Enter]').tap();
  await WaitForRow(page, 10, 'stiskem K program ukončíte');
  await page.waitForFunction(() => window.kombinace.Passes() === 1 && window.kombinace.Waiting(), null, { timeout: Timeout });
  await WaitForCursorAt(page, 11, 1);
  await WaitForCursorShown(page, `at the closing prompt at ${width} x ${height}`);
  const shown = await page.evaluate(PhoneLayout);
  Check(shown.FontSize >= LeastFontSize, `at ${width} x ${height} with the phone's keyboard open the grid's letters are ${shown.FontSize} px`);
  if (screenshots) await page.screenshot({ path: path.join(screenshots, `browser-phone-keyboard-${width}x${height}.png`) });
  await page.locator('[data-klavesa=K]').tap();
  await WaitForEnd(page, 0);
  await context.close();
}

// The opened page on a phone 360 px wide: within the viewer, which fills the screen,
// every cell of its table is reached by scrolling the frame sideways (none cut at its
// edge), the frame scrolls that far, and neither the site nor the viewer forbids the
// pinch that zooms.
const ViewerWidth = 360;
function ViewerReach() {
  const frame = document.getElementById('prohlizec-ramec');
  const opened = frame.contentDocument;
  const scroller = opened.scrollingElement;
  const outer = frame.getBoundingClientRect();
  let farthest = 0;
  const cut = [];
  for (const cell of opened.querySelectorAll('td, th, img')) {
    const box = cell.getBoundingClientRect();
    farthest = Math.max(farthest, box.right + scroller.scrollLeft);
    if (cell.scrollWidth > cell.clientWidth + 1 && getComputedStyle(cell).overflowX !== 'visible') cut.push(cell.textContent.trim());
  }
  scroller.scrollLeft = scroller.scrollWidth;
  const reached = scroller.scrollLeft + scroller.clientWidth;
  scroller.scrollLeft = 0;
  const metas = [document, opened].map((d) => d.querySelector('meta[name=viewport]')?.content ?? '');
  return { Frame: [outer.left, outer.right], Farthest: farthest, Reached: reached, Cut: cut, Metas: metas,
    Scrolls: getComputedStyle(opened.documentElement).overflowX !== 'hidden' && getComputedStyle(opened.body).overflowX !== 'hidden' };
}
async function ViewerOnPhone(browser, address) {
  const context = await browser.newContext({ viewport: { width: ViewerWidth, height: 640 }, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  page.on('pageerror', (error) => Check(false, `error in the viewer on a phone: ${error.message}`));
  await page.goto(address);
  await StartByButton(page, (button) => button.tap());
  await page.locator('[data-klavesa=Enter]').tap();
  await WaitForRow(page, 1, 'Hodnota a jednotka:');
  await page.locator('#psani').fill('0.1000000000u');
  await page.locator('[data-klavesa=Enter]').tap();
  await WaitForRow(page, 10, 'stiskem K program ukončíte');
  await page.waitForFunction(() => window.kombinace.Passes() === 1 && window.kombinace.Waiting(), null, { timeout: Timeout });
  await page.locator('#otevrit').tap();
  await page.waitForFunction(() => {
    const img = document.getElementById('prohlizec-ramec').contentDocument.querySelector('img');
    return img !== null && img.complete && img.naturalWidth > 0;
  }, null, { timeout: Timeout });
  const reach = await page.evaluate(ViewerReach);
  Check(reach.Frame[0] >= 0 && reach.Frame[1] <= ViewerWidth, `the viewer's frame lies at ${reach.Frame} on a screen ${ViewerWidth} px wide`);
  Check(reach.Scrolls, 'the opened page does not scroll sideways in the viewer');
  Check(reach.Reached + 1 >= reach.Farthest, `the opened page's cells reach ${reach.Farthest} px, its frame scrolls to ${reach.Reached} px`);
  Check(reach.Cut.length === 0, `the opened page cuts ${reach.Cut.slice(0, 3).join(', ')}`);
  for (const meta of reach.Metas)
    Check(!/user-scalable\s*=\s*(no|0)|maximum-scale/i.test(meta), `a viewport of "${meta}" forbids zooming`);
  if (screenshots) await page.screenshot({ path: path.join(screenshots, `browser-phone-viewer-${ViewerWidth}x640.png`) });
  await page.locator('#zavrit').tap();
  await page.locator('[data-klavesa=K]').tap();
  await WaitForEnd(page, 0);
  await context.close();
}

// Each section's rows of the opened page as the page shows them: for each row of
// nine cells, its deviation's text and its colour.
const SectionRows = (page) => page.evaluate(() => {
  const opened = document.getElementById('prohlizec-ramec').contentDocument;
  const table = [...opened.querySelectorAll('th')].find((cell) => cell.textContent === 'odchylka').closest('table');
  const sections = [];
  for (const row of table.rows) {
    if (row.cells.length === 9 && row.cells[0].tagName === 'TD')
      sections[sections.length - 1].push([row.cells[8].textContent.trim(), row.getAttribute('bgcolor')]);
    else if (row.querySelector('hr') !== null)
      sections.push([]);
  }
  return sections;
});

// The opened page of the largest pass ordered by the button, from the keyboard: each
// section holds its rows, with their colours, by the size of the deviation that the
// page's own column shows, the closest first, those of one size in the program's
// order; pressed again, the program's order.  The page's bytes stay as written.
async function CheckRowOrder(page) {
  const written = await PageFile(page);
  await page.locator('#otevrit').click();
  await page.waitForFunction(() => {
    const opened = document.getElementById('prohlizec-ramec').contentDocument;
    return opened !== null && opened.readyState === 'complete' && opened.querySelector('h3') !== null;
  }, null, { timeout: Timeout });
  const program = await SectionRows(page);
  Check(program.length === 6, `the opened page has ${program.length} sections`);
  await page.locator('#seradit').focus();
  await page.keyboard.press('Enter');
  Check((await page.locator('#seradit').getAttribute('aria-pressed')) === 'true', 'the order button is not pressed');
  const ordered = await SectionRows(page);
  const Size = ([deviation]) => Math.abs(parseFloat(deviation));
  program.forEach((rows, section) => {
    const expected = rows.map((row, place) => [row, place]).sort(([a, i], [b, j]) => Size(a) - Size(b) || i - j)
      .map(([row]) => row);
    Check(JSON.stringify(ordered[section]) === JSON.stringify(expected), `section ${section} is not closest first`);
  });
  Check(JSON.stringify(ordered) !== JSON.stringify(program), 'the program\'s order of the largest pass is closest first');
  Check(program.flat().some(([, colour]) => colour === 'red'), 'the largest pass has no red row');
  await page.locator('#seradit').click();
  Check(JSON.stringify(await SectionRows(page)) === JSON.stringify(program), 'pressed again, the rows are not in the program\'s order');
  await page.keyboard.press('Escape');
  await page.locator('#prohlizec').waitFor({ state: 'hidden', timeout: Timeout });
  Check((await PageFile(page)).equals(written), 'ordering the opened page changed hodnoty.html');
}

// After a first visit: installable, and a whole pass without the network.
// A profile of its own, since an incognito window installs nothing.  A copy of the
// site, which is then changed as a new build changes it: the kept files follow.
async function Offline(browserOptions) {
  const copy = path.join(work, 'site');
  fs.cpSync(site, copy, { recursive: true });
  const server = await Serve(copy);
  const address = `http://127.0.0.1:${server.address().port}/index.html`;
  const context = await chromium.launchPersistentContext(browserFolders.Profile,
    { ...browserOptions, viewport: { width: 1280, height: 720 } });
  const page = context.pages()[0] || await context.newPage();
  page.on('pageerror', (error) => Check(false, `error in the offline page: ${error.message}`));
  await page.goto(address);
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  // The first visit fetches each file once: the service worker keeps what the page
  // has loaded without fetching it again.  The icons are the browser's, which fetches
  // the one it needs when it does.
  const requests = new Map();
  for (const requested of server.Requested) requests.set(requested, (requests.get(requested) || 0) + 1);
  for (const name of fs.readdirSync(copy)) {
    const times = requests.get(`/${name}`) || 0;
    Check(times === 1 || (name.startsWith('ikona-') && times === 0), `a first visit fetches ${name} ${times} times`);
  }
  Check([...requests.keys()].every((requested) => fs.existsSync(path.join(copy, requested))),
    `a first visit fetches ${[...requests.keys()]}`);
  const session = await context.newCDPSession(page);
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  Check(installabilityErrors.length === 0, `not installable: ${JSON.stringify(installabilityErrors)}`);
  await session.detach();
  await context.setOffline(true);
  await page.reload();
  // Any key starts it too, and is not the start screen's key.
  await StartByButton(page, () => page.keyboard.press('x'));
  await page.keyboard.press('x');
  await WaitForRow(page, 1, 'Hodnota a jednotka:');
  await WholePass(page, '12 kOhm');
  await page.waitForFunction(() => window.kombinace.Passes() === 1, null, { timeout: Timeout });
  await page.locator('#otevrit').click();
  await page.waitForFunction(() => {
    const img = document.getElementById('prohlizec-ramec').contentDocument.querySelector('img');
    return img !== null && img.complete;
  }, null, { timeout: Timeout });
  Check(await page.frameLocator('#prohlizec-ramec').locator('img').evaluate((img) => img.naturalWidth > 0),
    'offline the page\'s picture did not load');
  await page.keyboard.press('Escape');
  await page.locator('#prohlizec').waitFor({ state: 'hidden', timeout: Timeout });
  const [pictureDownload] = await Promise.all([page.waitForEvent('download'), page.locator('#obrazek').click()]);
  Check(fs.readFileSync(await pictureDownload.path()).equals(fs.readFileSync(path.join(site, 'zapojeni.bmp'))),
    'offline the picture\'s download differs from the site\'s');
  await page.keyboard.press('k');
  await WaitForEnd(page, 0);

  await context.setOffline(false);
  // A new build writes the changed file's digest and a new version into sw.js.
  fs.appendFileSync(path.join(copy, 'styl.css'), '/* changed */\n');
  const digest = crypto.createHash('sha256').update(fs.readFileSync(path.join(copy, 'styl.css'))).digest('base64');
  const worker = path.join(copy, 'sw.js');
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const Version = '[^']*'/, "const Version = 'changed'")
    .replace(/'styl\.css': '[^']*'/, `'styl.css': 'sha256-${digest}'`));
  await page.reload();
  // The browser fetches the changed sw.js on the reload; its store replaces the old.
  await page.evaluate(() => {
    const Look = async () => {
      window.keptStores = (await caches.keys()).join();
      setTimeout(Look, 50);
    };
    Look();
  });
  await page.waitForFunction(() => window.keptStores === 'kombinace-changed', null, { timeout: Timeout });
  await context.setOffline(true);
  await page.reload();
  const kept = await page.evaluate(() => fetch('styl.css').then((r) => r.text()));
  Check(kept.endsWith('/* changed */\n'), `the changed site is not what is kept offline: ...${kept.slice(-60)}`);
  await context.close();
  server.close();
}

const executablePath = FindOnPath(['chromium', 'chromium-browser']);
if (executablePath === null) {
  console.error('e2e_site: no chromium on the PATH');
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(77);
}
const nativePage = NativePage();
const server = await Serve(site);
const address = `http://127.0.0.1:${server.address().port}/index.html`;
const browserOptions = {
  executablePath, downloadsPath: browserFolders.Downloads, env: browserFolders.Environment,
};
const browser = await chromium.launch(browserOptions);
try {
  await Laptop(browser, address, nativePage);
  await ScreenReader(browser, address);
  await Phone(browser, address);
  await PhoneLayouts(browser, address);
  await WithKeyboards(browser, address);
  await ViewerOnPhone(browser, address);
  await Offline(browserOptions);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
if (failures > 0) {
  console.error(`e2e_site: ${failures} checks failed`);
  process.exit(1);
}
console.log('e2e_site: all checks passed');
