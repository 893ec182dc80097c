// What the browser tests of the site share (e2e_site.mjs and e2e_engines.mjs): finding
// a browser's program, a plain static server for the site, and the x86-64 build's
// passes that the page's must equal, with the one part of a page that may differ (the
// background colour, which is random) masked.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import process from 'node:process';

// The first of the names found in a folder of the PATH, or null.
export function FindOnPath(names) {
  for (const folder of (process.env.PATH || '').split(':'))
    for (const name of names) {
      const candidate = path.join(folder, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  return null;
}

const Types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.bmp': 'image/bmp', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json' };

// Any static server would do: this one sends the files and their types, nothing more.
// It listens on a free port of 127.0.0.1 (server.address().port); server.Requested
// holds the path of every request, in order.
export function Serve(folder) {
  const server = http.createServer((request, response) => {
    server.Requested.push(new URL(request.url, 'http://x').pathname);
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
  server.Requested = [];
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A page as a string of 8-bit characters, its background colour masked.
export const MaskBackground = (text) => text.replace(/bgcolor="#?[0-9A-Fa-f]{6}"/g, 'bgcolor="??????"');

// The x86-64 build's passes, made by its pass_files in folder (an empty one) with the
// given arguments: its table, then any drawn entries.  Each is the entry typed, the
// screen's rows and the page as a string of 8-bit characters.
export function NativePasses(passFiles, folder, passArguments = []) {
  execFileSync(passFiles, passArguments, { cwd: folder, stdio: 'ignore' });
  const passes = [];
  for (let number = 1; fs.existsSync(path.join(folder, `${number}.screen`)); ++number) {
    const screen = fs.readFileSync(path.join(folder, `${number}.screen`), 'utf8').split('\n');
    passes.push({ Typed: screen[0].replace(/^Hodnota a jednotka: {10}/, ''), Screen: screen,
      Page: fs.readFileSync(path.join(folder, `${number}.html`)).toString('latin1') });
  }
  return passes;
}
