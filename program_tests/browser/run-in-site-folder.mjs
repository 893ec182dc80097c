// Runs a program of the WebAssembly build under node on the site's own system calls
// (site/wasi.js), its files in the site's folder in memory, and then writes each file
// that the folder holds into the current folder, for a comparison with another build:
//
//   node program_tests/browser/run-in-site-folder.mjs PROGRAM.wasm [ARGUMENT...]
//
// The program starts with an empty folder and no site: it may import only the calls
// of WASI.  What it writes to 1 and 2 goes to node's; the exit code is the program's.
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { MemoryFolder, ProgramExit, WasiImports } from '../../site/wasi.js';

const [program, ...programArguments] = process.argv.slice(2);
const folder = new MemoryFolder();
let instance = null;
const wasi = WasiImports({
  args: [program, ...programArguments],
  folder,
  output: (descriptor, bytes) => fs.writeSync(descriptor, bytes),
  written() {},
  memory: () => instance.exports.memory,
});

const module = await WebAssembly.compile(fs.readFileSync(program));
instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi });
let code = 0;
try {
  instance.exports._start();
} catch (error) {
  if (!(error instanceof ProgramExit)) throw error;
  code = error.Code;
}
for (const name of folder.Files.keys()) fs.writeFileSync(path.join(process.cwd(), name), folder.Bytes(name));
process.exitCode = code;
