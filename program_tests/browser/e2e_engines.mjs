// The site of scripts/build-browser in one browser engine, Chromium, Firefox or WebKit,
// each the Debian one, driven headless (WebKit's MiniBrowser on a virtual X server):
//
//   node program_tests/browser/e2e_engines.mjs ENGINE SITE NATIVE_PASS_FILES WORK
//
// ENGINE is chromium (puppeteer-core over the DevTools protocol), firefox
// (puppeteer-core over WebDriver BiDi) or webkit (selenium-webdriver and
// WebKitWebDriver), as engine_drivers.mjs drives them.  One scenario in each: the start screen, a refused entry, a pass for
// "12 kOhm" to its closing prompt, hodnoty.html downloaded with the x86-64 build's bytes
// (NATIVE_PASS_FILES makes them; the background colour is random and masked), a second
// pass (the largest), K, a new start and Ctrl-C; then 42 entries drawn from a fixed seed,
// whose screens and pages must be the x86-64 build's.  At the first closing prompt the
// accessibility tree exposes the 25 rows as list items with their texts.  Then windows
// as narrow as a phone: letters of 12 px at least, the cursor in view, and a pass by the
// buttons; where the window is never that narrow (WebKit's), the same in a frame of a
// phone's size, 360 x 640 and 390 x 844, upright and on their side.  Last, with
// the server stopped, a reload, a pass, the opened page's picture and its download.
// The frame with a pass's closing
// prompt is drawn before the page offers that pass's page.  It prints each pass's time
// from Enter to the frame that shows the closing prompt as the page measures it.  Everything the browser and the
// comparison write stays in WORK: the browser's profile, its home, caches, runtime and
// temporary folders, and its downloads (browser_folders.mjs, removed at the end).  Exit
// code 77 (skipped) when the engine's browser is not installed.
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { MaskBackground, NativePasses, Serve } from './e2e_common.mjs';
import { AsName, ClosingPrompt, EngineNames, OpenEngine, Rows, StartProgram, Viewport, WaitForKeyWait, WaitForRow,
  WaitUntil, WholePass } from './engine_drivers.mjs';

const [engine, site, nativePassFiles, work] = process.argv.slice(2).map((a, i) => (i === 0 ? a : path.resolve(a)));
const SeededEntries = 42;
const Seed = 1987;
let failures = 0;

function Check(condition, what) {
  if (condition) return;
  failures += 1;
  console.error(`e2e_engines (${engine}): ${what}`);
}

// --- The page ------------------------------------------------------------------------

async function ExpectRow(browser, row, text) {
  const shown = (await Rows(browser))[row - 1];
  Check(shown === text, `row ${row} is "${shown}", expected "${text}"`);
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

// A screen reader is given the 25 rows as 25 list items, each with its row's text, once
// the page has drawn the screen the program shows (it draws at the next frame).
async function CheckRowsAsText(browser, row, text) {
  await WaitUntil(() => browser.Run(([r, t]) =>
    document.querySelectorAll('#radky > *')[r - 1].textContent.trimEnd() === t, [row, text]), 'the rows\' texts drawn');
  const exposed = await browser.AccessibleRows();
  const rows = (await Rows(browser)).map(AsName);
  Check(exposed.length === rows.length && exposed.every((name, r) => name === rows[r]),
    `the accessibility tree exposes the rows as ${JSON.stringify(exposed)}, the screen is ${JSON.stringify(rows)}`);
}

// The page the program wrote, its bytes as a string of 8-bit characters.
const PageText = (browser) => browser.Run(() => {
  const bytes = Uint8Array.from(window.kombinace.PageBytes());
  let text = '';
  for (let at = 0; at < bytes.length; at += 8192)
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
  return text;
});

// The download of a link's file, once it is whole (no partial file beside it) and as
// long as expected.
async function Download(browser, selector, name, length) {
  const file = path.join(browser.Downloads, name);
  fs.rmSync(file, { force: true });
  await browser.Click(selector);
  await WaitUntil(() => {
    const names = fs.readdirSync(browser.Downloads);
    return names.includes(name) && !names.some((n) => /\.(part|crdownload|download)$/.test(n)) &&
      fs.statSync(file).size === length;
  }, `the download of ${name}`);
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
// The user sees the closing prompt before the page offers the pass's page, which has
// work to do (where the engine painted a frame at all).
async function TimedPass(browser, typed) {
  const time = await WholePass(browser, typed);
  Check(time.PromptFirst !== false, `the page of "${typed}" was offered before the frame with the closing prompt`);
  return time;
}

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
  const time = await TimedPass(browser, '12 kOhm');
  await ExpectRow(browser, 7, 'Generování dokončeno, vygenerováno 48 kombinací');
  await WaitUntil(() => browser.Run(() => window.kombinace.Passes() === 1), 'the page of the pass');
  await WaitForKeyWait(browser);
  await CheckRowsAsText(browser, 10, ClosingPrompt);
  const written = await PageText(browser);
  const downloaded = (await Download(browser, '#stahnout', 'hodnoty.html', written.length)).toString('latin1');
  Check(downloaded === written, 'the download differs from the file the program wrote');
  Check(MaskBackground(downloaded) === MaskBackground(twelve.Page), 'the downloaded page differs from the x86-64 build\'s');
  return time;
}

async function Scenario(browser, address, passes) {
  const times = [['12 kOhm', await FirstPass(browser, address, passes.find((p) => p.Typed === '12 kOhm'))]];
  // A second pass, the largest, then K.
  await browser.Press('Enter');
  await WaitForRow(browser, 1, 'Hodnota a jednotka:');
  times.push(['0.1000000000u', await TimedPass(browser, '0.1000000000u')]);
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

// Windows as narrow as a phone, upright and on its side, and a tablet's, upright and a
// phone's on its side: the cursor's cell within what the window shows as the entry is
// typed, the window's size used as the page lays it out; where the page lays itself out
// for a phone (at most 700 px wide), the grid's letters at least 12 px.  (No engine
// here gives a touch screen but Chromium's, which e2e_site.mjs drives as a phone: in
// the others the wider windows get the laptop's layout, its letters fitted to them.)
async function NarrowWindows(browser) {
  for (const [width, height] of [[360, 640], [640, 360], [390, 844], [768, 1024], [844, 390]]) {
    await browser.Resize(width, height);
    await CursorInAWindowOf(browser, width, height);
  }
  await PassByButtons(browser, () => browser.Resize(360, 640));
  await browser.Resize(Viewport.width, Viewport.height);
}

async function CursorInAWindowOf(browser, width, height) {
  // The heights differ from one window to the next: a new one says the window is
  // resized (the window's height in WebKit, what it shows in Firefox).
  const shownWidth = await WaitUntil(() => browser.Run((h) => (window.outerHeight === h || window.innerHeight === h) &&
    window.innerWidth, height), `a window of ${width} x ${height}`);
  // MiniBrowser keeps its window wider than its toolbar.
  if (shownWidth !== width) console.log(`e2e_engines (${engine}): a window of ${width} x ${height} shows ${shownWidth} px`);
  const phone = await browser.Run(() => window.matchMedia('(max-width: 700px)').matches);
  Check(phone === width <= 700, `a window ${width} px wide is laid out as a ${phone ? 'phone' : 'laptop'}`);
  await WaitForRow(browser, 1, 'Hodnota a jednotka:');
  await browser.Type('12');
  await WaitForRow(browser, 1, 'Hodnota a jednotka:          12');
  const shown = await WaitUntil(() => browser.Run(() => {
    const cell = document.querySelectorAll('#obrazovka .radek')[0].children[31];
    if (!cell.classList.contains('kurzor')) return null;
    const box = cell.getBoundingClientRect();
    const holder = document.getElementById('konzole').getBoundingClientRect();
    const view = window.visualViewport || { width: window.innerWidth, height: window.innerHeight };
    return { FontSize: parseFloat(getComputedStyle(cell).fontSize),
      Inside: box.left >= Math.max(0, holder.left) - 0.5 && box.right <= Math.min(view.width, holder.right) + 0.5 &&
        box.top >= 0 && box.bottom <= view.height };
  }), `the cursor drawn after "12" at ${width} x ${height}`);
  if (phone) Check(shown.FontSize >= 12, `at ${width} x ${height} the grid's letters are ${shown.FontSize} px`);
  Check(shown.Inside, `at ${width} x ${height} the cursor's cell is out of view`);
  await browser.Press('Escape');
}

// Where the engine's window is never as narrow as a phone's screen (MiniBrowser's), the
// site in a frame of the phone's size: upright and on their side, 360 x 640 and
// 390 x 844, the same as in a window, then a whole pass by the buttons.
async function PhoneFrames(browser, address) {
  if (browser.OpenInFrame === undefined) return;
  await browser.OpenInFrame(address, 360, 640);
  await WaitUntil(() => browser.Run(() => document.body.dataset.stav === 'pripraveno'), 'the site in the frame');
  await browser.Click('#spustit');
  await WaitForRow(browser, 6, ' stiskni libovlnou klávesu');
  await WaitForKeyWait(browser);
  await browser.Press('x');
  for (const [width, height] of [[360, 640], [640, 360], [390, 844], [844, 390]]) {
    await browser.ResizeFrame(width, height);
    await CursorInAWindowOf(browser, width, height);
  }
  await PassByButtons(browser, () => browser.ResizeFrame(360, 640));
  const errors = await browser.Errors();
  Check(errors.length === 0, `errors in the site in a phone's frame: ${errors.join('; ')}`);
  await browser.LeaveFrame();
}

// A whole pass on a phone's screen by the page's own field and buttons, as a phone's
// user gives it, then K by its button: the pass's prompt, its closing prompt, the end.
// (Clicks: a touch given by WebKitWebDriver reaches the page as a mouse's.)
async function PassByButtons(browser, phoneSize) {
  await phoneSize();
  await WaitUntil(() => browser.Run(() => window.matchMedia('(max-width: 700px)').matches), 'a window of a phone');
  await WaitForRow(browser, 1, 'Hodnota a jednotka:');
  await browser.Click('#psani');
  await browser.Type('12 kOhm');
  await WaitForRow(browser, 1, 'Hodnota a jednotka:          12 kOhm');
  await browser.Click('[data-klavesa=Enter]');
  await WaitForRow(browser, 10, ClosingPrompt);
  await WaitForKeyWait(browser);
  await browser.Click('[data-klavesa=K]');
  await WaitUntil(() => browser.Run(() => window.kombinace.ExitCode() === 0), 'the end by the K button');
}

// After a first visit (the scenario's, whose pages were offered), the site with its
// server stopped: a reload, a whole pass, the opened page with its picture and the
// picture's download, the site's bytes.
async function Offline(browser, address, server) {
  await browser.Run(() => navigator.serviceWorker.ready.then(() => true));
  await new Promise((resolve) => {
    server.close(resolve);
    server.closeAllConnections();
  });
  await browser.Open(address);
  await StartProgram(browser);
  await browser.Press('x');
  await TimedPass(browser, '12 kOhm');
  await WaitUntil(() => browser.Run(() => window.kombinace.Passes() === 1), 'the page of the pass offline');
  const bitmap = fs.readFileSync(path.join(site, 'zapojeni.bmp'));
  const downloaded = await Download(browser, '#obrazek', 'zapojeni.bmp', bitmap.length);
  Check(downloaded.equals(bitmap), 'offline the picture\'s download differs from the site\'s');
  await browser.Click('#otevrit');
  await WaitUntil(() => browser.Run(() => {
    const image = document.getElementById('prohlizec-ramec').contentDocument?.querySelector('img');
    return image !== null && image !== undefined && image.complete && image.naturalWidth > 0;
  }), 'the opened page\'s picture offline');
  await browser.Click('#zavrit');
  await browser.Press('k');
  await WaitForEnd(browser, 0);
}

if (!EngineNames.includes(engine)) {
  console.error(`e2e_engines: no engine "${engine}" (chromium, firefox, webkit)`);
  process.exit(2);
}
fs.mkdirSync(work, { recursive: true });
const passes = NativeTableAndSeeded();
const server = await Serve(site);
const address = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await OpenEngine(engine, work, `e2e_engines (${engine})`);
try {
  const times = await Scenario(browser, address, passes);
  for (const [typed, time] of times)
    console.log(`e2e_engines (${browser.Name}): the pass of "${typed}" took ${time.Total} ms from Enter to ` +
      `the closing prompt${time.Painted ? '' : ' (in the screen model: no frame seen)'}, ${time.Tones} ms of it the tones' waits`);
  await SeededPasses(browser, passes);
  await NarrowWindows(browser);
  const errors = await browser.Errors();
  await PhoneFrames(browser, address);
  Check(errors.length === 0, `errors in the page: ${errors.join('; ')}`);
  await Offline(browser, address, server);
  const offlineErrors = await browser.Errors();
  Check(offlineErrors.length === 0, `errors in the page offline: ${offlineErrors.join('; ')}`);
} finally {
  await browser.Close();
  if (server.listening) server.close();
}
if (failures > 0) {
  console.error(`e2e_engines (${engine}): ${failures} checks failed`);
  process.exit(1);
}
console.log(`e2e_engines (${engine}): all checks passed`);
