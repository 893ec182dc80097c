// The site of scripts/build-browser in one browser engine, driven the same way for the
// engine test (e2e_engines.mjs) and the benchmark of the site (benchmarks/browser-engines.mjs):
//
//   const browser = await OpenEngine('firefox', work, 'e2e_engines (firefox)');
//   await browser.Open(address);
//   await StartProgram(browser);
//   const time = await WholePass(browser, '12 kOhm');
//
// chromium and firefox are the Debian browsers under puppeteer-core (over the DevTools
// protocol and WebDriver BiDi), webkit is MiniBrowser under selenium-webdriver and
// WebKitWebDriver on a virtual X server, each headless, with its folders in work
// (browser_folders.mjs, removed at exit).  One engine per process: the label names it
// in what goes wrong, and a wait in vain shows its screen.  OpenEngine ends the process
// with exit code 77 (skipped) when the engine's browser is not installed.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import process from 'node:process';
import { BrowserFolders } from './browser_folders.mjs';
import { FindOnPath } from './e2e_common.mjs';

const Timeout = 60000;
export const Viewport = { width: 1280, height: 800 };
export const ClosingPrompt = 'stiskem K program ukončíte';

let engine = '';
let label = 'engine_drivers';
// The screen as the page shows it, for a failure's report; what there is of it.
let ShowScreen = async () => '(no page yet)';
const ScreenForReport = () => ShowScreen().catch((error) => `(unreadable: ${error.message})`);

function Skip(why) {
  console.log(`SKIPPED: the site in ${engine} (${why})`);
  process.exit(77);
}

const Pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// Waits until condition() gives something other than false, null or undefined.
export async function WaitUntil(condition, what, timeout = Timeout) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await condition();
    if (value !== false && value !== null && value !== undefined) return value;
    if (Date.now() > end) throw new Error(`${label}: waited in vain for ${what}; the screen:\n${await ScreenForReport()}`);
    await Pause(20);
  }
}

// --- The engines: the same few operations on each ------------------------------------
//
// Open(address, { CpuSlowdown }), Run(function, ...arguments) in the page, Type(text),
// Press(key) with the key's name (Enter, F1, a letter), PressControl(letter),
// Click(selector), Resize(width, height) of the window, Errors() (the page's uncaught
// errors so far), AccessibleRows(), Close(); Downloads is the folder of the browser's downloads.  CpuSlowdown (Chromium
// only) runs the new page that many times slower, from before its first byte is
// loaded: a phone's CPU.
//
// AccessibleRows() gives the screen's rows as the engine's accessibility tree exposes
// them to a screen reader: for each list item, in order, its text as an accessible
// name (AsName), or null where the engine does not expose the item with its text.

// A text as an accessible name has it, its blanks run together.
export const AsName = (text) => text.replace(/\s+/g, ' ').trim();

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

// The texts of the list items in Chromium's accessibility tree, in order.
async function ChromiumListItems(session) {
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const Below = (node) => [node, ...(node.childIds || []).map((id) => byId.get(id)).filter(Boolean).flatMap(Below)];
  return nodes.filter((node) => !node.ignored && node.role?.value === 'listitem')
    .map((item) => AsName(Below(item).filter((n) => !n.ignored && n.role?.value === 'StaticText')
      .map((n) => n.name.value).join('')));
}

async function PuppeteerEngine(which, work) {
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
    async Open(address, { CpuSlowdown = 1 } = {}) {
      if (page !== null) await page.close();
      page = await browser.newPage();
      page.on('pageerror', (error) => errors.push(error.message));
      if (CpuSlowdown !== 1) {
        if (which !== 'chrome') throw new Error(`engine_drivers: no CPU slowdown in ${which}`);
        const session = await page.createCDPSession();
        await session.send('Emulation.setCPUThrottlingRate', { rate: CpuSlowdown });
      }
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
    Resize: (width, height) => page.setViewport({ width, height }),
    Close: () => browser.close(),
    // Chromium's DevTools session of the page (for its profiler), or null.
    Session: () => (which === 'chrome' ? page.createCDPSession() : null),
    // Chromium's accessibility tree over the DevTools protocol: each list item's text,
    // as its StaticText says it.  Firefox's through WebDriver BiDi's accessibility
    // locator: the list's items, then within the list an item of each row's text as
    // its name.
    async AccessibleRows() {
      if (which === 'chrome') return ChromiumListItems(await page.createCDPSession());
      const list = await page.$('#radky');
      const names = [];
      for (const item of await list.$$('::-p-aria([role="listitem"])')) {
        const name = AsName(await item.evaluate((element) => element.textContent));
        const found = name === '' ? [item]
          : await list.$$(`::-p-aria([name=${JSON.stringify(name)}][role="listitem"])`);
        names.push(found.length > 0 ? name : null);
      }
      return names;
    },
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

// A window's document made a frame of a phone's screen that shows address (the same
// site, so the frame is the site's own, service worker and all).
const PhoneFrameId = 'telefon-ramec';
function OpenPhoneFrame(address, width, height) {
  document.open();
  document.write('<!DOCTYPE html><html lang="cs"><title>Telefon</title><body style="margin: 0">' +
    `<iframe id="telefon-ramec" title="Telefon" src="${address}"></iframe></body></html>`);
  document.close();
  const frame = document.getElementById('telefon-ramec');
  frame.style.cssText = `border: 0; display: block; width: ${width}px; height: ${height}px`;
}
function SizePhoneFrame(width, height) {
  const frame = document.getElementById('telefon-ramec');
  frame.style.width = `${width}px`;
  frame.style.height = `${height}px`;
}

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
async function WebKitEngine(work) {
  const miniBrowser = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
    '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser'].find((p) => fs.existsSync(p));
  if (FindOnPath(['WebKitWebDriver']) === null || miniBrowser === undefined) Skip('no WebKitWebDriver or MiniBrowser');
  if (FindOnPath(['xvfb-run']) === null) Skip('no xvfb-run');
  const { Builder, By, Key } = await import('selenium-webdriver');
  const home = BrowserFolders('webkit', work);
  const IntoFrame = async () => driver.switchTo().frame(await driver.findElement(By.id(PhoneFrameId)));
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
  const Keys = { Enter: Key.ENTER, F1: Key.F1, Escape: Key.ESCAPE };
  const version = (await driver.getCapabilities()).get('browserVersion');
  return {
    Name: `WebKitGTK ${version}`,
    Downloads: home.Downloads,
    async Open(address, { CpuSlowdown = 1 } = {}) {
      if (CpuSlowdown !== 1) throw new Error('engine_drivers: no CPU slowdown in webkit');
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
    Resize: (width, height) => driver.manage().window().setRect({ width, height }),
    // The page in a frame of width x height, every call then the frame's: MiniBrowser
    // keeps its window wider than a phone's screen.
    async OpenInFrame(address, width, height) {
      await driver.get(address);
      await driver.executeScript(`(${OpenPhoneFrame}).apply(null, arguments);`, address, width, height);
      await IntoFrame();
      await driver.executeScript(CollectErrors);
    },
    async ResizeFrame(width, height) {
      await driver.switchTo().defaultContent();
      await driver.executeScript(`(${SizePhoneFrame}).apply(null, arguments);`, width, height);
      await IntoFrame();
    },
    LeaveFrame: () => driver.switchTo().defaultContent(),
    async Close() {
      try {
        await driver.quit();
      } finally {
        Stop();
      }
    },
    Session: () => null,
    // WebDriver's computed role and label of each row's element.
    async AccessibleRows() {
      const names = [];
      for (const item of await driver.findElements(By.css('#radky > *')))
        names.push((await item.getAriaRole()) === 'listitem' ? AsName(await item.getAccessibleName()) : null);
      return names;
    },
  };
}

const Engines = { chromium: (work) => PuppeteerEngine('chrome', work), firefox: (work) => PuppeteerEngine('firefox', work),
  webkit: WebKitEngine };
export const EngineNames = Object.keys(Engines);

// The engine's browser with its folders in work; what goes wrong is told under name.
export async function OpenEngine(which, work, name) {
  engine = which;
  label = name;
  const browser = await Engines[which](work);
  ShowScreen = async () => (await Rows(browser)).join('\n');
  return browser;
}

// --- The page ------------------------------------------------------------------------

export const Rows = (browser) => browser.Run(() => window.kombinace.ScreenRows().map((r) => r.trimEnd()));

export const WaitForRow = (browser, row, text) => WaitUntil(() => browser.Run(([r, t]) =>
  window.kombinace !== undefined && window.kombinace.ScreenRows()[r - 1].trimEnd() === t, [row, text]),
`row ${row} to read "${text}"`);

// The program waits for a key (or has ended): what it shows is what it means to show.
export const WaitForKeyWait = (browser) => WaitUntil(() => browser.Run(() =>
  window.kombinace.Waiting() || window.kombinace.ExitCode() !== null), 'the key wait');

// Starts the program in the page: a page that waits to be started, or whose program
// has ended, gets a key (or the button to start again), and the start screen follows.
export async function StartProgram(browser) {
  const state = await WaitUntil(() => browser.Run(() =>
    (window.kombinace === undefined || document.body.dataset.stav === 'nacita' ? null
      : window.kombinace.ScreenRows()[5].trimEnd() === ' stiskni libovlnou klávesu' ? 'started'
        : document.body.dataset.stav)), 'the page to load');
  if (state === 'skoncil') await browser.Click('#znovu');
  else if (state !== 'started' && state !== 'bezi') await browser.Press('Enter');
  await WaitForRow(browser, 6, ' stiskni libovlnou klávesu');
  await WaitForKeyWait(browser);
}

// How long a painted frame may come after the screen model shows the prompt before the
// measure falls back to the model: an engine may hold its frames back under load.
const FrameMilliseconds = 2000;

// The page's own measure of a pass (InstallPassProbe), in the page's clock: Total from
// the keydown of Enter to the frame that shows the closing prompt, Model to the first
// look that found the prompt in the screen model, Drawn to the animation callbacks of
// the frame that drew the prompt's cells, Painted whether a frame was seen at
// all (else Total is Model), Tones how long of it the program asked to wait, Slept how
// long those waits took and Program how long the program ran, its calls of the page
// within it (each NaN where the page does not say); PromptFirst whether the frame
// was drawn before the page offered the pass's page (null where no frame was seen).
export async function WholePass(browser, typed) {
  await browser.Type(typed);
  await WaitForRow(browser, 1, `Hodnota a jednotka:          ${typed}`);
  await browser.Run(InstallPassProbe, ClosingPrompt);
  await browser.Press('Enter');
  await WaitUntil(() => browser.Run(() => window.kombinaceProbe.Model !== null), `the closing prompt of "${typed}"`);
  const painted = await WaitUntil(() => browser.Run(() => window.kombinaceProbe.Painted !== null),
    `a frame with the closing prompt of "${typed}"`, FrameMilliseconds).catch(() => false);
  const probe = await browser.Run(() => window.kombinaceProbe);
  const Since = (time) => Math.round((time ?? NaN) - probe.Enter);
  return { Total: Since(painted ? probe.Painted : probe.Model), Model: Since(probe.Model), Drawn: Since(probe.Drawn),
    Painted: painted, Tones: probe.Waited, Slept: Math.round(probe.Slept ?? NaN), Program: Math.round(probe.Ran ?? NaN),
    PromptFirst: painted ? probe.OfferedAtFrame === probe.Offered : null };
}

// In the page: at the next Enter, the time; then the first moment the screen model
// shows the closing prompt (a look every 5 ms by timer), and the first frame that
// shows it, which is what the user sees.  The page draws the cells in a frame's
// animation callbacks; an observer of the cells hears of the change right after them,
// in the same frame, and reads the cells themselves.  The task posted from there runs
// once the engine has done the frame's style, layout and paint: its time is Painted.
// (Engines that hand the paint to another thread or process show it a little later
// still; no script sees that moment.)
function InstallPassProbe(prompt) {
  // How long the waits took and the program ran, where the page says so.
  const Slept = () => (window.kombinace.SleptMilliseconds ? window.kombinace.SleptMilliseconds() : NaN);
  const Ran = () => (window.kombinace.ProgramMilliseconds ? window.kombinace.ProgramMilliseconds() : NaN);
  const probe = { Enter: null, Model: null, Drawn: null, Painted: null, Waited: window.kombinace.WaitedMilliseconds(),
    Slept: Slept(), Ran: Ran(), Offered: window.kombinace.Passes(), OfferedAtFrame: null };
  window.kombinaceProbe = probe;
  const rows = [...document.querySelectorAll('#obrazovka .radek')];
  const shown = (text) => text.trimEnd() === prompt;
  const observer = new MutationObserver(() => {
    if (!rows.some((row) => shown(row.textContent))) return;
    observer.disconnect();
    probe.Drawn = performance.now();
    probe.OfferedAtFrame = window.kombinace.Passes();
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      probe.Painted = performance.now();
      channel.port1.close();
    };
    channel.port2.postMessage(0);
  });
  const Look = () => {
    if (window.kombinace.ScreenRows().some(shown)) {
      probe.Model = performance.now();
      probe.Waited = window.kombinace.WaitedMilliseconds() - probe.Waited;
      probe.Slept = Slept() - probe.Slept;
      probe.Ran = Ran() - probe.Ran;
    } else {
      setTimeout(Look, 5);
    }
  };
  const OnKey = (event) => {
    if (event.key !== 'Enter') return;
    probe.Enter = performance.now();
    document.removeEventListener('keydown', OnKey, true);
    observer.observe(document.getElementById('obrazovka'), { subtree: true, childList: true, characterData: true });
    setTimeout(Look, 5);
  };
  document.addEventListener('keydown', OnKey, true);
}
