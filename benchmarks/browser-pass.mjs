// Times whole passes of the site's program (kombinace.wasm of scripts/build-browser,
// with its asyncify pass) under node, on the site's own files and waits (site/wasi.js,
// site/asyncify.js, as the site has them) and a page of keys typed in advance that
// draws nothing:
//
//   node benchmarks/browser-pass.mjs SITE [ENTRY...]
//
// For each entry (by default "12 kOhm" and "0.1000000000u") it prints the time from
// its Enter to the closing prompt and how much of it the program's waits (its tones)
// took, as the page in a browser measures it; the browser's own costs (drawing,
// events) are left out.
import path from 'node:path';
import fs from 'node:fs';
import process from 'node:process';
import { pathToFileURL } from 'node:url';

const [site, ...given] = process.argv.slice(2);
const entries = given.length > 0 ? given : ['12 kOhm', '0.1000000000u'];
const SiteModule = (name) => import(pathToFileURL(path.resolve(site, name)));
const { MemoryFolder, ProgramExit, WasiImports } = await SiteModule('wasi.js');
const { Asyncify } = await SiteModule('asyncify.js');

const Columns = 80;
const Rows = 25;
const Prompt = 'stiskem K program ukončíte';

// The keys of the whole run: any key at the start screen, each entry with its Enter
// and a key for the next pass, K at the end.
const keys = [[0, 57, 32]];
for (const entry of entries) {
  for (const character of entry) keys.push([0, 0, character.charCodeAt(0)]);
  keys.push([13, 28, 13], [0, 57, 32]);
}
keys[keys.length - 1] = [75, 37, 'k'.charCodeAt(0)];

let instance = null;
let frame = null;
let enteredAt = null;
let waitedAtEnter = 0;
let waited = 0;
const times = [];

// The text at the start of a row, the rest of the row blank: compared cell by cell, so
// that a pass's many frames cost little.
const ScreenShows = (text) => {
  for (let row = 0; row < Rows; ++row) {
    const Cell = (column) => frame[2 * (row * Columns + column)];
    let column = 0;
    while (column < text.length && Cell(column) === text.charCodeAt(column)) ++column;
    if (column < text.length) continue;
    while (column < Columns && Cell(column) === 32) ++column;
    if (column === Columns) return true;
  }
  return false;
};

const program = new Asyncify();
const page = {
  console_present: (area) => { program.KeepUnwindArea(area); return 1; },
  show_screen(cells) {
    frame = new Uint16Array(instance.exports.memory.buffer, cells, 2 * Rows * Columns);
    if (enteredAt !== null && ScreenShows(Prompt)) {
      times.push([performance.now() - enteredAt, waited - waitedAtEnter]);
      enteredAt = null;
    }
  },
  next_key: program.Waiting((eventPointer) => new Promise((resolve) => {
    const key = keys.shift();
    if (key === undefined) throw new Error('browser-pass: the program wants more keys');
    if (key[0] === 13) {
      enteredAt = performance.now();
      waitedAtEnter = waited;
    }
    new Int32Array(instance.exports.memory.buffer, eventPointer, 5).set([...key, 0, 0]);
    resolve(1);
  })),
  break_requested: () => 0,
  start_tone: () => {},
  wait: program.Waiting((milliseconds) => {
    waited += milliseconds;
    return new Promise((resolve) => setTimeout(() => resolve(0), milliseconds));
  }),
  stop_tone: () => {},
  close_console: () => {},
};

const wasi = WasiImports({ args: ['kombinace'], folder: new MemoryFolder(), output: () => {}, written: () => {},
  memory: () => instance.exports.memory });
const module = await WebAssembly.compile(fs.readFileSync(path.join(site, 'kombinace.wasm')));
instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi, kombinace: page });
let code = 0;
try {
  await program.Run(instance);
} catch (error) {
  if (!(error instanceof ProgramExit)) throw error;
  code = error.Code;
}
entries.forEach((entry, i) => {
  const [total, tones] = times[i] || [NaN, NaN];
  console.log(`browser-pass: the pass of "${entry}" took ${Math.round(total)} ms from Enter to the closing ` +
    `prompt, ${tones} ms of it the tones' waits`);
});
process.exitCode = code;
