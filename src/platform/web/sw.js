// Keeps the page working offline once it has been opened: the first visit stores the page,
// its loader and its WebAssembly; later visits are answered from the network when it is
// there (so a new build is picked up) and from the store when it is not. The icons are stored
// too: without them a browser no longer offers to install the page.
"use strict";
const STORE = "weaponsim-v1";
const FILES = ["./", "index.html", "weaponsim.js", "weaponsim.wasm", "manifest.webmanifest", "icon.svg",
               "icon-192.png", "icon-512.png", "icon-maskable-512.png", "apple-touch-icon.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(STORE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== STORE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET" || new URL(req.url).origin !== location.origin) return;
  event.respondWith(fetch(req).then((res) => {
    if (res.ok) {
      const copy = res.clone();
      caches.open(STORE).then((c) => c.put(req, copy));
    }
    return res;
  }).catch(() => caches.match(req, { ignoreSearch: true })
    .then((hit) => hit || Promise.reject(new Error("offline and not stored")))));
});
