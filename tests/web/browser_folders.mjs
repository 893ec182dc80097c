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

// A browser makes a socket in its temporary folder (Chromium's is
// org.chromium.Chromium.XXXXXX/SingletonSocket), whose whole path must fit in 107 bytes.
const SocketRoom = 107 - '/org.chromium.Chromium.XXXXXX/SingletonSocket'.length;

function FreshFolder(parent, name) {
  const folder = fs.mkdtempSync(path.join(parent, `kombinace-${name}-`));
  process.on('exit', () => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

export function BrowserEnvironment(name) {
  const root = FreshFolder(os.tmpdir(), name);
  const Folder = (leaf) => {
    const folder = path.join(root, leaf);
    fs.mkdirSync(folder, { mode: 0o700 });
    return folder;
  };
  const home = Folder('home');
  // Where the build tree lies too deep for a socket's path, the browser's temporary
  // folder is one of /tmp's, removed as well.
  const temporary = Buffer.byteLength(root) <= SocketRoom ? root : FreshFolder('/tmp', name);
  process.env.TMPDIR = root;
  return {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_DATA_HOME: path.join(home, '.local/share'),
    XDG_STATE_HOME: path.join(home, '.local/state'),
    XDG_RUNTIME_DIR: Folder('run'),
    TMPDIR: temporary,
  };
}
