// The page's service worker: the page's files kept in a cache named after their contents
// (scripts/web.sh build writes the name), so that the page opens and runs offline, and a new
// build replaces the old files whole.
"use strict";

// The build of the program the page runs (zerlo-calls.js chooses it), named by the page.
const builds = ["zerlo", "zerlo-jspi", "zerlo-scalar"];
const named = new URL(location.href).searchParams.get("build");
const build = builds.includes(named) ? named : "zerlo";

const cacheName = "zerlo-@ZERLO_FILES_VERSION@";
// The page's files and the page's build of the program; another build is kept when it
// is fetched. Each is checked with the server ("no-cache"): the copies the page has just
// loaded are taken from the browser's cache when unchanged, and a copy older than this
// service worker is never kept under its name.
const files = [
  "./", "index.html", "zerlo-calls.js", "zerlo-why.js", "zerlo-page.js", "zerlo-worker.js",
  `${build}.js`, `${build}.wasm`, "manifest.webmanifest", "icon-192.png",
  "icon-512.png",
];

self.addEventListener("install", (event) => {
  const requests = files.map((file) => new Request(file, { cache: "no-cache" }));
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(requests))
                                        .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("zerlo-") &&
                                                        name !== cacheName)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache, others (and files the list lacks) from the network,
// kept for the next time.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(cacheName).then(async (cache) => {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok) cache.put(request, response.clone());
    return response;
  }));
});
