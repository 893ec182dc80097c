// Times whole passes of the site of scripts/build-browser in a browser engine, site and
// browser included (browser-pass.mjs times the program alone under node):
//
//   [SLOWDOWN=N] node benchmarks/browser-engines.mjs ENGINE SITE [ROUNDS] [PAUSE]
//
// ENGINE is chromium, firefox or webkit, driven as the engine test drives them
// (program_tests/browser/engine_drivers.mjs; the packages of
// program_tests/browser/node_modules).  Each of ROUNDS rounds (5 by default) loads the
// site anew, starts the program and runs the
// largest entry "0.1000000000u" (the first pass after loading, whose code the engine
// may not have made fast yet), then "12 kOhm" and the largest entry again (a later
// pass).  For each pass it prints, in the page's clock: the time from the keydown of
// Enter to the first frame that shows the closing prompt "stiskem K program ukončíte"
// (the task that runs once the engine has styled, laid out and painted the frame whose
// animation callbacks drew the prompt's cells: what the user sees, but for the
// compositing that an engine does on another thread), the time to the first look
// (every 5 ms) that found the prompt in the program's screen model (which the program
// writes ahead of the frames while a tone sounds), and how much of the
// pass the program's waits (its tones) asked for and, where the page says so, how long
// they took (each to the time the next output was due) and how long the program ran (its WebAssembly with the page's calls it
// makes, the screen and the files; the rest of a pass is the page's and the browser's);
// then the median of each kind of pass, and how far it lies over its tones.
// With SLOWDOWN=N (Chromium only) the page runs with the CPU N times slower, from
// before it loads (4 is a mid-range phone).  With PROFILE=FILE (Chromium only)
// it also writes the DevTools CPU profile of the passes, sampled every 200 us, to FILE.
// With PAUSE (in ms) it waits that long at each entry's prompt before typing, as a
// user would take to type: a driver types at once, and WebKitGTK (under its virtual X
// server) may draw no frame for a few hundred ms after the results panel first
// appears, which then falls into the pass that follows at once.
// The browser's folders go under a temporary folder of its own, removed at the end.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import { Serve } from '../program_tests/browser/e2e_common.mjs';
import { EngineNames, OpenEngine, StartProgram, WaitForKeyWait, WaitForRow, WaitUntil, WholePass }
  from '../program_tests/browser/engine_drivers.mjs';

const [engine, site, rounds = '5', pause = '0'] = process.argv.slice(2);
const slowdown = Number(process.env.SLOWDOWN || '1');
const Largest = '0.1000000000u';
// Each round's passes after a new load, and the name each is counted under.
const Round = [[Largest, `"${Largest}", first pass`], ['12 kOhm', '"12 kOhm"'], [Largest, `"${Largest}", later pass`]];
if (!EngineNames.includes(engine) || site === undefined || !(Number(rounds) > 0) || !(Number(pause) >= 0) ||
    !(slowdown >= 1) || (slowdown !== 1 && engine !== 'chromium')) {
  console.error(`usage: [SLOWDOWN=N (chromium)] node benchmarks/browser-engines.mjs ${EngineNames.join('|')} SITE [ROUNDS] [PAUSE]`);
  process.exit(2);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'browser-engines-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));
const server = await Serve(path.resolve(site));
const browser = await OpenEngine(engine, work, `browser-engines (${engine})`);

const Median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The pass of typed, from the entry's prompt to the key wait at its closing prompt.
async function TimedPass(typed) {
  await WaitForRow(browser, 1, 'Hodnota a jednotka:');
  await new Promise((resolve) => setTimeout(resolve, Number(pause)));
  const before = await browser.Run(() => window.kombinace.Passes());
  const time = await WholePass(browser, typed);
  await WaitForKeyWait(browser);
  // The pass's page is offered: it was written whole.
  await WaitUntil(() => browser.Run((n) => window.kombinace.Passes() === n, before + 1), `the page of "${typed}"`);
  return time;
}

async function StartProfile() {
  if (!process.env.PROFILE) return null;
  const session = await browser.Session();
  if (session === null) throw new Error(`browser-engines: no profiler in ${engine}`);
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: 200 });
  await session.send('Profiler.start');
  return session;
}

const times = new Map(Round.map(([, name]) => [name, []]));
const address = `http://127.0.0.1:${server.address().port}/index.html`;
const browserName = `${browser.Name}${slowdown === 1 ? '' : `, CPU ${slowdown}x slower`}`;
try {
  let session = null;
  let profiled = null;
  for (let round = 1; round <= Number(rounds); ++round) {
    // The first load fills the service worker's store; every round loads from it.
    await browser.Open(address, { CpuSlowdown: slowdown });
    await StartProgram(browser);
    await browser.Press('Enter');
    if (round === 1) {
      session = await StartProfile();
      profiled = session;
    }
    for (const [typed, name] of Round) {
      const time = await TimedPass(typed);
      times.get(name).push(time);
      console.log(`browser-engines (${browserName}): round ${round}, ${name}: ${time.Total} ms from Enter to ` +
        `the frame with the closing prompt${time.Painted ? '' : ' (no frame seen: the model\'s time)'}, ` +
        `${time.Model} ms to the screen model, ${time.Drawn} ms to the drawing of the frame, ${time.Tones} ms of it the tones (their waits took ${time.Slept} ms), ` +
        `the program ran ${time.Program} ms`);
      await browser.Press('Enter');
    }
    // The profile is of the first round's page alone.
    if (profiled !== null) {
      const { profile } = await profiled.send('Profiler.stop');
      fs.writeFileSync(process.env.PROFILE, JSON.stringify(profile));
      profiled = null;
    }
  }
  for (const [name, passes] of times) {
    const total = Median(passes.map((t) => t.Total));
    const tones = Median(passes.map((t) => t.Tones));
    console.log(`browser-engines (${browserName}): ${name}, median of ${passes.length}: ` +
      `${total} ms to the frame (the tones + ${total - tones} ms), ${Median(passes.map((t) => t.Model))} ms to the model, ` +
      `${tones} ms the tones, whose waits took ${Median(passes.map((t) => t.Slept))} ms, ` +
      `the program ran ${Median(passes.map((t) => t.Program))} ms; slowest ${Math.max(...passes.map((t) => t.Total))} ms`);
  }
} finally {
  await browser.Close();
  server.close();
}
