// Keeps the site's files for use without the network: the first visit stores them,
// later visits are served from the store.  scripts/build-browser writes the site's digest
// into Version, so a changed site is a changed sw.js, which the browser installs anew:
// the new store is filled, the old one removed; and it writes the digest of every file
// into Files, so that each is fetched once on a first visit.
const Version = 'VERZE_WEBU';
const Store = `kombinace-${Version}`;
// Each file of the site (sw.js and the icons aside) and the digest of its bytes, as an
// integrity value: 'sha256-' and the digest in base64.
const Files = { /* SOUBORY_WEBU */ };

// The site has just loaded most of the files: they are taken from the browser's cache
// when it holds this site's bytes, and otherwise from the server itself, past that
// cache, which may hold an older site's.
async function Fetched(name) {
  const integrity = Files[name];
  const response = await fetch(new Request(name, { cache: 'force-cache', integrity }))
    .catch(() => fetch(new Request(name, { cache: 'reload', integrity })));
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Store)
    .then((store) => Promise.all(Object.keys(Files).map((name) =>
      Fetched(name).then((response) => store.put(name, response)))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('kombinace-') &&
      name !== Store).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's files from the store (the site's folder itself is its index.html), anything
// else (and a file not stored) from the network.
// The page opened in the viewer is the one the site put in its own store (console.js).
const ViewedPage = 'hodnoty-prohlizec.html';
const ViewedStore = 'kombinace-prohlizec';

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const address = new URL(event.request.url);
  address.search = '';
  const key = address.href === self.registration.scope ? 'index.html' : event.request;
  const store = address.href === new URL(ViewedPage, self.registration.scope).href ? ViewedStore : Store;
  event.respondWith(caches.open(store)
    .then((opened) => opened.match(key, { ignoreSearch: true }))
    .then((stored) => stored || fetch(event.request)));
});
