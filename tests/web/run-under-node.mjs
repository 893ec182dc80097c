// Runs a program of the WebAssembly build under node's WASI, as the tests start it:
//
//   node tests/web/run-under-node.mjs PROGRAM.wasm [ARGUMENT...]
//
// The program sees the current folder, every folder at the top of the file system by
// its own name (so that absolute paths work as on Linux), the environment and the
// arguments; the exit code is the program's.  There is no page behind the console's
// imports: console_present answers 0, and the program finds no terminal.
import fs from 'node:fs';
import process from 'node:process';
import { WASI } from 'node:wasi';

const [program, ...programArguments] = process.argv.slice(2);

const preopens = { '.': process.cwd() };
for (const entry of fs.readdirSync('/', { withFileTypes: true }))
  if (entry.isDirectory()) preopens['/' + entry.name] = '/' + entry.name;

const wasi = new WASI({
  version: 'preview1',
  args: [program, ...programArguments],
  env: process.env,
  preopens,
  returnOnExit: true,
});

function NoPage(name) {
  return () => {
    throw new Error(`run-under-node: the program called the page's ${name} with no page`);
  };
}
const page = { console_present: () => 0 };
for (const name of ['show_screen', 'next_key', 'break_requested', 'start_tone', 'wait',
  'stop_tone', 'close_console'])
  page[name] = NoPage(name);

const module = await WebAssembly.compile(fs.readFileSync(program));
const instance = await WebAssembly.instantiate(module, { ...wasi.getImportObject(), kombinace: page });
process.exitCode = wasi.start(instance);
