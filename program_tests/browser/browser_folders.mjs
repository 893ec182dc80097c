// The folders of a browser that a test starts, made afresh in a folder of their own and
// removed when the test's process ends: the browser's home with its settings, caches,
// data and state (the XDG folders), its runtime and temporary folders, its downloads
// and a profile.  So a browser's test leaves the user's home and the temporary folder
// as it found them.  They go into parent, by default the temporary folder (which
// scripts/test points into the build tree), or a folder of the test's in the build
// tree.  Every browser's test starts its browser with this environment:
//
//   const folders = BrowserFolders('chromium', work);
//   const browser = await chromium.launch({ executablePath, env: folders.Environment });
//
// It also points this process's own temporary folder there, where playwright makes
// the browser's profile: make any other temporary file of the test before, or there.
// Where the folders lie too deep for a socket's path, this process moves into them,
// since the browser's temporary folder is then a relative path from there: start no
// program with a relative path of its own afterwards.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';

// A browser makes a socket in its temporary folder (Chromium's is
// org.chromium.Chromium.XXXXXX/SingletonSocket), whose whole path must fit in 107 bytes.
const SocketRoom = 107 - '/org.chromium.Chromium.XXXXXX/SingletonSocket'.length;

export function BrowserFolders(name, parent = os.tmpdir()) {
  const root = fs.mkdtempSync(path.join(parent, `kombinace-${name}-`));
  process.on('exit', () => fs.rmSync(root, { recursive: true, force: true }));
  const Folder = (leaf) => {
    const folder = path.join(root, leaf);
    fs.mkdirSync(folder, { recursive: true, mode: 0o700 });
    return folder;
  };
  const home = Folder('home');
  const temporary = Folder('tmp');
  const environment = {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: Folder('home/.config'),
    XDG_CACHE_HOME: Folder('home/.cache'),
    XDG_DATA_HOME: Folder('home/.local/share'),
    XDG_STATE_HOME: Folder('home/.local/state'),
    XDG_RUNTIME_DIR: Folder('run'),
    TMPDIR: temporary,
  };
  // GLib asks here where downloads go.
  fs.writeFileSync(path.join(environment.XDG_CONFIG_HOME, 'user-dirs.dirs'),
    'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  if (Buffer.byteLength(temporary) > SocketRoom) {
    environment.TMPDIR = path.relative(root, temporary);
    process.chdir(root);
  }
  process.env.TMPDIR = temporary;
  return { Environment: environment, Downloads: Folder('home/Downloads'), Profile: Folder('profile') };
}
