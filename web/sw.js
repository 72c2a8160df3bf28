// The service worker: keeps the game's files in a cache so that, after the first visit, the
// page starts offline. Network first (a new build is seen at once when online), the cache
// when the network fails.
const CACHE = 'tilvane';
const FILES = ['./', 'index.html', 'page.js', 'tilvane.js', 'tilvane.wasm', 'tilvane.data',
               'manifest.webmanifest', 'icon-100.png', 'icon.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => { event.waitUntil(self.clients.claim()); });

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((c) => c.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, {ignoreSearch: true}).then((hit) => hit || Response.error())));
});
