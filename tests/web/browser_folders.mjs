// The folders of a browser that a test starts, made afresh in the temporary folder and
// removed when the test's process ends: the browser's home, settings, caches, crash
// reports, runtime and temporary files, and the profile that playwright makes for it.
// So a browser's test leaves the user's home and the temporary folder as it found them
// (scripts/test points the temporary folder into the build tree).  Every browser's
// test starts its browser with this environment:
//
//   const browser = await chromium.launch({ executablePath, env: BrowserEnvironment('chromium') });
//
// It also points this process's own temporary folder there, where playwright makes
// the browser's profile: make any other temporary file of the test before.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';

export function BrowserEnvironment(name) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), `kombinace-${name}-`));
  process.on('exit', () => fs.rmSync(root, { recursive: true, force: true }));
  const Folder = (leaf) => {
    const folder = path.join(root, leaf);
    fs.mkdirSync(folder, { mode: 0o700 });
    return folder;
  };
  const home = Folder('home');
  const temporary = Folder('tmp');
  process.env.TMPDIR = temporary;
  return {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_DATA_HOME: path.join(home, '.local/share'),
    XDG_STATE_HOME: path.join(home, '.local/state'),
    XDG_RUNTIME_DIR: Folder('runtime'),
    TMPDIR: temporary,
  };
}
