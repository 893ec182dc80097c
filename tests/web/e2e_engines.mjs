// The site of scripts/build-web in one browser engine, Chromium, Firefox or WebKit,
// each the Debian one, driven headless (WebKit's MiniBrowser on a virtual X server):
//
//   node tests/web/e2e_engines.mjs ENGINE SITE NATIVE_PASS_FILES WORK
//
// ENGINE is chromium (puppeteer-core over the DevTools protocol), firefox
// (puppeteer-core over WebDriver BiDi) or webkit (selenium-webdriver and
// WebKitWebDriver).  One scenario in each: the start screen, a refused entry, a pass for
// "12 kOhm" to its closing prompt, hodnoty.html downloaded with the x86-64 build's bytes
// (NATIVE_PASS_FILES makes them; the background colour is random and masked), a second
// pass (the largest), K, a new start and Ctrl-C; then 42 entries drawn from a fixed seed,
// whose screens and pages must be the x86-64 build's.  It prints each pass's time from
// Enter to the closing prompt as the page measures it.  Everything the browser and the
// comparison write stays in WORK: the browser's profile, its home, caches, runtime and
// temporary folders, and its downloads (browser_folders.mjs, removed at the end).  Exit
// code 77 (skipped) when the engine's browser is not installed.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import process from 'node:process';
import { BrowserFolders } from './browser_folders.mjs';
import { FindOnPath, MaskBackground, NativePasses, Serve } from './e2e_common.mjs';

const [engine, site, nativePassFiles, work] = process.argv.slice(2).map((a, i) => (i === 0 ? a : path.resolve(a)));
const Timeout = 60000;
const SeededEntries = 42;
const Seed = 1987;
const Viewport = { width: 1280, height: 800 };
let failures = 0;

function Check(condition, what) {
  if (condition) return;
  failures += 1;
  console.error(`e2e_engines (${engine}): ${what}`);
}

function Skip(why) {
  console.log(`SKIPPED: the web page in ${engine} (${why})`);
  process.exit(77);
}

const Pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// Waits until condition() gives something other than false, null or undefined.
// The screen as the page shows it, for a failure's report; what there is of it.
let ShowScreen = async () => '(no page yet)';
const ScreenForReport = () => ShowScreen().catch((error) => `(unreadable: ${error.message})`);

async function WaitUntil(condition, what) {
  const end = Date.now() + Timeout;
  for (;;) {
    const value = await condition();
    if (value !== false && value !== null && value !== undefined) return value;
    if (Date.now() > end) throw new Error(`e2e_engines (${engine}): waited in vain for ${what}; the screen:\n${await ScreenForReport()}`);
    await Pause(20);
  }
}

// --- The engines: the same few operations on each ------------------------------------
//
// Open(address), Run(function, ...arguments) in the page, Type(text), Press(key) with
// the key's name (Enter, F1, a letter), PressControl(letter), Click(selector), Errors()
// (the page's uncaught errors so far), Close(); Downloads is the folder of the
// browser's downloads.

function PuppeteerOptions(which, executablePath, home) {
  const args = [`--window-size=${Viewport.width},${Viewport.height}`];
  // Its sandbox refuses to run as root.
  if (which === 'chrome' && process.getuid?.() === 0) args.push('--no-sandbox');
  return {
    browser: which, executablePath, headless: true, userDataDir: home.Profile, env: home.Environment,
    args, defaultViewport: Viewport,
    downloadBehavior: { policy: 'allow', downloadPath: home.Downloads },
    extraPrefsFirefox: {
      'browser.download.dir': home.Downloads, 'browser.download.folderList': 2,
      'browser.download.useDownloadDir': true, 'browser.download.always_ask_before_handling_new_types': false,
    },
  };
}

async function PuppeteerEngine(which) {
  const { default: puppeteer } = await import('puppeteer-core');
  const names = which === 'chrome' ? ['chromium', 'chromium-browser'] : ['firefox-esr', 'firefox'];
  const executablePath = FindOnPath(names);
  if (executablePath === null) Skip(`no ${names[0]} on the PATH`);
  const home = BrowserFolders(which, work);
  const browser = await puppeteer.launch(PuppeteerOptions(which, executablePath, home));
  let page = null;
  const errors = [];
  return {
    Name: `${which === 'chrome' ? 'Chromium' : 'Firefox'} ${await browser.version()}`,
    Downloads: home.Downloads,
    async Open(address) {
      page = await browser.newPage();
      page.on('pageerror', (error) => errors.push(error.message));
      await page.goto(address);
    },
    Errors: () => errors,
    Run: (fn, ...values) => page.evaluate(fn, ...values),
    Type: (text) => page.keyboard.type(text),
    Press: (key) => page.keyboard.press(key),
    async PressControl(letter) {
      await page.keyboard.down('Control');
      await page.keyboard.press(letter);
      await page.keyboard.up('Control');
    },
    Click: (selector) => page.click(selector),
    Close: () => browser.close(),
  };
}

const FreePort = () => new Promise((resolve) => {
  const probe = net.createServer();
  probe.listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});

// A page's errors, where the driver does not report them: those of the key and button
// handlers and of promises that nobody waits for come after the load.
const CollectErrors = `
  window.kombinaceErrors = [];
  window.addEventListener('error', (event) => window.kombinaceErrors.push(event.message));
  window.addEventListener('unhandledrejection', (event) => window.kombinaceErrors.push(String(event.reason)));`;

// WebKitWebDriver on the virtual X server, once it listens; Stop() ends both.
async function StartWebKitDriver(home) {
  const port = await FreePort();
  const server = spawn('xvfb-run', ['-a', '-s', '-nolisten tcp -nolisten unix -screen 0 1600x1200x24',
    'WebKitWebDriver', `--port=${port}`], { env: home.Environment, stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  let serverErrors = '';
  server.stderr.on('data', (data) => { serverErrors += data; });
  const Stop = () => { try { process.kill(-server.pid, 'SIGTERM'); } catch {} };
  try {
    await WaitUntil(() => {
      if (server.exitCode !== null) throw new Error(`WebKitWebDriver ended: ${serverErrors}`);
      return new Promise((resolve) => {
        const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
        socket.on('error', () => resolve(false));
      });
    }, 'WebKitWebDriver to listen');
  } catch (error) {
    Stop();
    throw error;
  }
  return { Port: port, Stop };
}

// WebKitWebDriver starts MiniBrowser in its automation mode on a virtual X server of
// its own (xvfb-run), which listens on no file in /tmp (its abstract socket only).
async function WebKitEngine() {
  const miniBrowser = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
    '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser'].find((p) => fs.existsSync(p));
  if (FindOnPath(['WebKitWebDriver']) === null || miniBrowser === undefined) Skip('no WebKitWebDriver or MiniBrowser');
  if (FindOnPath(['xvfb-run']) === null) Skip('no xvfb-run');
  const { Builder, By, Key } = await import('selenium-webdriver');
  const home = BrowserFolders('webkit', work);
  const { Port: port, Stop } = await StartWebKitDriver(home);
  let driver;
  try {
    driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: 'MiniBrowser', 'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
    }).build();
  } catch (error) {
    Stop();
    throw error;
  }
  const Keys = { Enter: Key.ENTER, F1: Key.F1 };
  const version = (await driver.getCapabilities()).get('browserVersion');
  return {
    Name: `WebKitGTK ${version}`,
    Downloads: home.Downloads,
    async Open(address) {
      await driver.manage().window().setRect({ width: Viewport.width, height: Viewport.height });
      await driver.get(address);
      await driver.executeScript(CollectErrors);
    },
    Errors: () => driver.executeScript('return window.kombinaceErrors;'),
    Run: (fn, ...values) => driver.executeScript(`return (${fn}).apply(null, arguments);`, ...values),
    Type: (text) => driver.actions().sendKeys(text).perform(),
    Press: (key) => driver.actions().sendKeys(Keys[key] || key).perform(),
    PressControl: (letter) => driver.actions().keyDown(Key.CONTROL).sendKeys(letter).keyUp(Key.CONTROL).perform(),
    Click: (selector) => driver.findElement(By.css(selector)).click(),
    async Close() {
      try {
        await driver.quit();
      } finally {
        Stop();
      }
    },
  };
}

// --- The page ------------------------------------------------------------------------

const Rows = (browser) => browser.Run(() => window.kombinace.ScreenRows().map((r) => r.trimEnd()));

const WaitForRow = (browser, row, text) => WaitUntil(() => browser.Run(([r, t]) =>
  window.kombinace !== undefined && window.kombinace.ScreenRows()[r - 1].trimEnd() === t, [row, text]),
`row ${row} to read "${text}"`);

// The program waits for a key (or has ended): what it shows is what it means to show.
const WaitForKeyWait = (browser) => WaitUntil(() => browser.Run(() =>
  window.kombinace.Waiting() || window.kombinace.ExitCode() !== null), 'the key wait');

async function ExpectRow(browser, row, text) {
  const shown = (await Rows(browser))[row - 1];
  Check(shown === text, `row ${row} is "${shown}", expected "${text}"`);
}

// Starts the program in the page: a page that waits to be started, or whose program
// has ended, gets a key (or the button to start again), and the start screen follows.
async function StartProgram(browser) {
  const state = await WaitUntil(() => browser.Run(() =>
    (window.kombinace === undefined || document.body.dataset.stav === 'nacita' ? null
      : window.kombinace.ScreenRows()[5].trimEnd() === ' stiskni libovlnou klávesu' ? 'started'
        : document.body.dataset.stav)), 'the page to load');
  if (state === 'skoncil') await browser.Click('#znovu');
  else if (state !== 'started' && state !== 'bezi') await browser.Press('Enter');
  await WaitForRow(browser, 6, ' stiskni libovlnou klávesu');
  await WaitForKeyWait(browser);
}

async function WaitForEnd(browser, code) {
  await WaitUntil(() => browser.Run(() => window.kombinace.ExitCode() !== null), 'the end of the program');
  const ended = await browser.Run(() => window.kombinace.ExitCode());
  Check(ended === code, `the program ended with ${ended}, expected ${code}`);
}

// The cells make a grid of 80 x 25 equal cells in the page, whatever fonts the engine
// has: every row as wide as 80 cells, on one line, the rows one under another.
async function CheckGrid(browser) {
  const grid = await browser.Run(() => {
    const rows = [...document.querySelectorAll('#obrazovka .radek')];
    const box = (element) => element.getBoundingClientRect();
    return rows.map((row) => {
      const cells = [...row.children].map(box);
      return { Top: box(row).top, Height: box(row).height, Count: cells.length, Left: cells[0].left,
        Right: cells[cells.length - 1].right, CellWidth: cells[0].width,
        Tops: new Set(cells.map((c) => Math.round(c.top))).size };
    });
  });
  Check(grid.length === 25, `the grid has ${grid.length} rows`);
  for (const [i, row] of grid.entries()) {
    Check(row.Count === 80 && row.Tops === 1, `row ${i + 1} has ${row.Count} cells on ${row.Tops} lines`);
    Check(Math.abs(row.Right - row.Left - 80 * row.CellWidth) < 1 && row.CellWidth > 4,
      `row ${i + 1} is ${row.Right - row.Left} px wide, its cells ${row.CellWidth} px`);
    Check(Math.abs(row.Left - grid[0].Left) < 1, `row ${i + 1} starts at ${row.Left} px, the first at ${grid[0].Left}`);
    if (i > 0) Check(Math.abs(row.Top - grid[i - 1].Top - row.Height) < 1, `row ${i + 1} is not under row ${i}`);
  }
}

// The page's own measure of a pass: from the keydown of Enter to the frame that shows
// the closing prompt (in the page's clock), and how long of it the program asked to
// wait (its tones).
async function WholePass(browser, typed) {
  await browser.Type(typed);
  await WaitForRow(browser, 1, `Hodnota a jednotka:          ${typed}`);
  await browser.Run(InstallPassProbe);
  await browser.Press('Enter');
  const probe = await WaitUntil(() => browser.Run(() =>
    (window.kombinaceProbe.Prompt === null ? null : window.kombinaceProbe)), `the closing prompt of "${typed}"`);
  return { Total: Math.round(probe.Prompt - probe.Enter), Tones: probe.Waited };
}

// In the page: at the next Enter, the time, and at each frame from then on a look for
// the closing prompt.
function InstallPassProbe() {
  const probe = { Enter: null, Prompt: null, Waited: window.kombinace.WaitedMilliseconds() };
  window.kombinaceProbe = probe;
  const OnKey = (event) => {
    if (event.key !== 'Enter') return;
    probe.Enter = performance.now();
    document.removeEventListener('keydown', OnKey, true);
    const Look = () => {
      if (window.kombinace.ScreenRows().some((row) => row.trimEnd() === 'stiskem K program ukončíte')) {
        probe.Prompt = performance.now();
        probe.Waited = window.kombinace.WaitedMilliseconds() - probe.Waited;
      } else {
        // Not a frame of the page's: an engine may hold its frames back under load.
        setTimeout(Look, 5);
      }
    };
    setTimeout(Look, 5);
  };
  document.addEventListener('keydown', OnKey, true);
}

// The page the program wrote, its bytes as a string of 8-bit characters.
const PageText = (browser) => browser.Run(() => {
  const bytes = Uint8Array.from(window.kombinace.PageBytes());
  let text = '';
  for (let at = 0; at < bytes.length; at += 8192)
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
  return text;
});

// The download of hodnoty.html, once it is whole (no partial file beside it) and as
// long as the page.
async function Download(browser, length) {
  const file = path.join(browser.Downloads, 'hodnoty.html');
  fs.rmSync(file, { force: true });
  await browser.Click('#stahnout');
  await WaitUntil(() => {
    const names = fs.readdirSync(browser.Downloads);
    return names.includes('hodnoty.html') && !names.some((n) => /\.(part|crdownload|download)$/.test(n)) &&
      fs.statSync(file).size === length;
  }, 'the download of hodnoty.html');
  // The page gives the focus back to the console after the click; until then a key goes
  // to the link, as a focused link's keys do.
  await WaitUntil(() => browser.Run(() => document.activeElement === document.getElementById('obrazovka')),
    'the focus back on the console');
  return fs.readFileSync(file);
}

// --- The x86-64 build's passes -------------------------------------------------------

// Its table and SeededEntries more from Seed: typed entry -> { Screen rows, Page }.
function NativeTableAndSeeded() {
  const folder = path.join(work, 'native');
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  return NativePasses(nativePassFiles, folder, [String(SeededEntries), String(Seed)]);
}

// --- The scenario --------------------------------------------------------------------

// The start screen, the grid, a refused entry, and the pass for "12 kOhm" to its
// closing prompt, whose page is downloaded.
async function FirstPass(browser, address, twelve) {
  await browser.Open(address);
  await StartProgram(browser);
  await ExpectRow(browser, 2, '   tvořeno v prosinci 2009');
  await CheckGrid(browser);
  await browser.Press('x');
  await WaitForRow(browser, 1, 'Hodnota a jednotka:');
  await browser.Type('abc');
  await WaitForRow(browser, 1, 'Hodnota a jednotka:          abc');
  await browser.Press('Enter');
  await WaitForRow(browser, 5, 'Chybně zadaná hodnota, opakujte zadání');
  await WaitForRow(browser, 1, 'Hodnota a jednotka:');
  const time = await WholePass(browser, '12 kOhm');
  await ExpectRow(browser, 7, 'Generování dokončeno, vygenerováno 48 kombinací');
  await WaitUntil(() => browser.Run(() => window.kombinace.Passes() === 1), 'the page of the pass');
  await WaitForKeyWait(browser);
  const written = await PageText(browser);
  const downloaded = (await Download(browser, written.length)).toString('latin1');
  Check(downloaded === written, 'the download differs from the file the program wrote');
  Check(MaskBackground(downloaded) === MaskBackground(twelve.Page), 'the downloaded page differs from the x86-64 build\'s');
  return time;
}

async function Scenario(browser, address, passes) {
  const times = [['12 kOhm', await FirstPass(browser, address, passes.find((p) => p.Typed === '12 kOhm'))]];
  // A second pass, the largest, then K.
  await browser.Press('Enter');
  await WaitForRow(browser, 1, 'Hodnota a jednotka:');
  times.push(['0.1000000000u', await WholePass(browser, '0.1000000000u')]);
  await WaitUntil(() => browser.Run(() => window.kombinace.Passes() === 2), 'the page of the second pass');
  await WaitForKeyWait(browser);
  const largest = passes.find((p) => p.Typed === '0.1000000000u');
  Check(MaskBackground(await PageText(browser)) === MaskBackground(largest.Page),
    'the page of "0.1000000000u" differs from the x86-64 build\'s');
  await browser.Press('k');
  await WaitForEnd(browser, 0);

  // A new start, ended by Ctrl-C in the entry.
  await StartProgram(browser);
  await browser.Press('F1');
  await WaitForRow(browser, 1, 'Hodnota a jednotka:');
  await browser.Type('7');
  await WaitForRow(browser, 1, 'Hodnota a jednotka:          7');
  await WaitForKeyWait(browser);
  await browser.PressControl('c');
  await WaitForEnd(browser, 255);
  Check((await Rows(browser)).some((row) => row.includes('^C')), 'no ^C on the screen');
  return times;
}

// The drawn entries, one pass after another in one run: the rows the pass wrote before
// its closing prompt and the page, each the x86-64 build's.
async function SeededPasses(browser, passes) {
  await StartProgram(browser);
  await browser.Press('Enter');
  const drawn = passes.slice(-SeededEntries);
  let differing = 0;
  for (const [i, pass] of drawn.entries()) {
    await WaitForRow(browser, 1, 'Hodnota a jednotka:');
    await browser.Type(pass.Typed);
    await WaitForRow(browser, 1, `Hodnota a jednotka:          ${pass.Typed}`);
    const before = await browser.Run(() => window.kombinace.Passes());
    await browser.Press('Enter');
    await WaitUntil(() => browser.Run((n) => window.kombinace.Passes() === n && window.kombinace.Waiting(), before + 1),
      `the closing prompt of "${pass.Typed}"`);
    const rows = (await Rows(browser)).slice(0, 8);
    const sameScreen = rows.every((row, r) => row === pass.Screen[r]);
    const samePage = MaskBackground(await PageText(browser)) === MaskBackground(pass.Page);
    if (!sameScreen || !samePage) {
      differing += 1;
      Check(false, `entry ${i + 1} ("${pass.Typed}"): ${sameScreen ? '' : 'the screen '}${samePage ? '' : 'the page '}differs`);
    }
    await browser.Press('Enter');
  }
  console.log(`e2e_engines (${engine}): ${drawn.length} drawn entries compared, ${differing} of them differ`);
}

const Engines = { chromium: () => PuppeteerEngine('chrome'), firefox: () => PuppeteerEngine('firefox'), webkit: WebKitEngine };
if (!(engine in Engines)) {
  console.error(`e2e_engines: no engine "${engine}" (chromium, firefox, webkit)`);
  process.exit(2);
}
fs.mkdirSync(work, { recursive: true });
const passes = NativeTableAndSeeded();
const server = await Serve(site);
const address = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await Engines[engine]();
ShowScreen = async () => (await Rows(browser)).join('\n');
try {
  const times = await Scenario(browser, address, passes);
  for (const [typed, time] of times)
    console.log(`e2e_engines (${browser.Name}): the pass of "${typed}" took ${time.Total} ms from Enter to ` +
      `the closing prompt, ${time.Tones} ms of it the tones' waits`);
  await SeededPasses(browser, passes);
  const errors = await browser.Errors();
  Check(errors.length === 0, `errors in the page: ${errors.join('; ')}`);
} finally {
  await browser.Close();
  server.close();
}
if (failures > 0) {
  console.error(`e2e_engines (${engine}): ${failures} checks failed`);
  process.exit(1);
}
console.log(`e2e_engines (${engine}): all checks passed`);
