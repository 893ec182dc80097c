// Runs a program of the WebAssembly build under node's WASI, as the tests start it:
//
//   node program_tests/browser/run-under-node.mjs PROGRAM.wasm [ARGUMENT...]
//
// The program sees the current folder as "." and the temporary folder (TMPDIR, or /tmp),
// where the tests make their folders, by its own path; nothing else of the file system,
// so that any user may run it (node's WASI stops at the start on a folder that the user
// may not open).  No folder is opened twice: node's WASI (version 20) then ends a
// program now and then with a segmentation fault as it exits.  It also sees the
// environment and the arguments; the exit code is the program's.  There is no page
// behind the console's imports: console_present answers 0, and the program finds no
// terminal.
import fs from 'node:fs';
import process from 'node:process';
import { WASI } from 'node:wasi';

const [program, ...programArguments] = process.argv.slice(2);

const temporary = process.env.TMPDIR || '/tmp';
const preopens = { '.': process.cwd(), [temporary]: temporary };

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
