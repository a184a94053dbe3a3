// The site's service worker: keeps every file of the site for offline use
// and answers from that copy, so that the page opens and works without a
// network. The copy's name carries the version and the files' digest: a new
// site is a new worker, which fills a cache of its own and, once it takes
// over, deletes the old one.
'use strict';

const PREFIX = 'pryzmol-wertal ';
// The scope too, so that two copies of the site on one host keep apart.
const SCOPE = self.registration.scope;
const CACHE = `${PREFIX}@PW_SITE_RELEASE@ ${SCOPE}`;
const FILES = [@PW_SITE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      // Past the HTTP cache, which may still hold the old version's files.
      await cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })));
      // The page asks nothing of the worker after loading, so an open page
      // of the old version loses nothing when the new one takes over.
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        const ours = name.startsWith(PREFIX) && name.endsWith(` ${SCOPE}`);
        if (ours && name !== CACHE) {
          await caches.delete(name);
        }
      }
    })(),
  );
});

// The folder's own address is its index.html, as on the host.
function cacheKey(request) {
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  return url.href === SCOPE ? new URL('index.html', url).href : url.href;
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  // Looked up by name, not opened: opening would make the cache anew when an
  // old worker answers after its successor has deleted it.
  event.respondWith(
    (async () => {
      const kept = await caches.match(cacheKey(event.request), { cacheName: CACHE });
      return kept || fetch(event.request);
    })(),
  );
});
