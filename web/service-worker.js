// Keeps the page usable offline once it has been loaded: every file is kept
// in a cache; a fresh copy is fetched when the server answers, and the kept
// one is served when it does not, or when it has not answered within a few
// seconds (a network that connects but never answers must not hold the page).
const CACHE = 'drivolan-3';
const TIMEOUT_MS = 3000;
const FILES = [
  './', 'index.html', 'style.css', 'app.js', 'grid.js', 'grid-paint.js', 'chart.js', 'pages.js', 'address.js', 'drivolan.js',
  'drivolan.wasm', 'manifest.webmanifest', 'icons/icon.svg', 'icons/icon-192.png', 'icons/icon-512.png',
  'images/Image_About.svg', 'images/Image_JBX_JCX.svg', 'images/Image_JC5.svg', 'images/Image_NG7.svg',
  'images/Image_NG9.svg', 'images/Image_UN1.svg', 'images/Image_UN5.svg', 'images/Image_UN7.svg',
  'find.js', 'compare.js', 'perform.js', 'page-parts.js', 'storage.js', 'pages.css', 'core-client.js',
  'core-worker.js',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The kept copy of a request; the page itself for any address of the page.
async function kept(request) {
  const cache = await caches.open(CACHE);
  return (await cache.match(request, { ignoreSearch: true })) ??
    (request.mode === 'navigate' ? cache.match('./') : undefined);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(self.location.origin)) return;
  event.respondWith((async () => {
    const network = fetch(request).then(async (response) => {
      if (response.ok) {
        const cache = await caches.open(CACHE);
        await cache.put(request.mode === 'navigate' ? './' : request, response.clone());
      }
      return response;
    });
    network.catch(() => {});
    const late = new Promise((resolve) => setTimeout(resolve, TIMEOUT_MS, null));
    try {
      const first = await Promise.race([network, late]);
      if (first) return first;
      // No answer yet: the kept copy if there is one, else wait on.
      return (await kept(request)) ?? (await network);
    } catch {
      const copy = await kept(request);
      if (copy) return copy;
      throw new Error(`offline and not kept: ${request.url}`);
    }
  })());
});
