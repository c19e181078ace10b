// Keeps the page usable offline once it has been loaded: every file is kept
// in a cache; a fresh copy is fetched when the server answers, and the kept
// one is served when it does not.
const CACHE = 'drivolan';
const FILES = [
  './', 'index.html', 'style.css', 'app.js', 'grid.js', 'chart.js', 'drivolan.js', 'drivolan.wasm',
  'manifest.webmanifest', 'images/Image_About.svg', 'images/Image_JBX_JCX.svg', 'images/Image_JC5.svg',
  'images/Image_NG7.svg', 'images/Image_NG9.svg', 'images/Image_UN1.svg', 'images/Image_UN5.svg',
  'images/Image_UN7.svg',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    fetch(event.request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(event.request, copy));
        }
        return response;
      })
      .catch(() => caches.match(event.request, { ignoreSearch: true })),
  );
});
