// Keeps the site's files for use without the network: the first visit stores them,
// later visits are served from the store.  scripts/build-web writes the site's digest
// into Version, so a changed site is a changed sw.js, which the browser installs anew:
// the new store is filled, the old one removed.
const Version = 'VERZE_WEBU';
const Store = `kombinace-${Version}`;
const Files = ['./', 'index.html', 'console.js', 'keys.js', 'screen.js', 'tones.js', 'program_run.js',
  'asyncify.js', 'wasi.js', 'styl.css',
  'kombinace.wasm', 'zapojeni.bmp', 'zapojeni.png', 'manifest.webmanifest', 'ikona.svg',
  'ikona-192.png', 'ikona-512.png'];

// From the server itself, past the browser's cache, which may hold the old files.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Store)
    .then((store) => store.addAll(Files.map((name) => new Request(name, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('kombinace-') &&
      name !== Store).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's files from the store, anything else (and a file not stored) from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(Store)
    .then((store) => store.match(event.request, { ignoreSearch: true }))
    .then((stored) => stored || fetch(event.request)));
});
