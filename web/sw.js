// Keeps the site in the browser so that the page loads and plays without the network.
// tools/build-web writes the build's version (a hash of the site's files) and their
// names below. A new build is a new version: the browser installs this worker afresh,
// which fills a cache of its own; it waits until the page lets it take over, and then
// drops every older cache. The question files served beside the page (?file=NAME) are
// kept in a cache of their own, which a new build keeps: they are the server's, not
// the build's.
"use strict";

const kVersion = "@BUILD_VERSION@";
const kSiteFiles = ["@SITE_FILES@"];
const kCacheName = "tfquiz-" + kVersion;
const kCachePrefix = "tfquiz-";
const kServedCache = "tfquiz-served";  // kept-files.js keeps the first visit's there too

self.addEventListener("install", (event) => {
  // Past the browser's HTTP cache, so that a new version never keeps an old file.
  event.waitUntil(
    caches
      .open(kCacheName)
      .then((cache) => cache.addAll(kSiteFiles.map((name) => new Request(name, { cache: "reload" })))),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => name.startsWith(kCachePrefix) && name !== kCacheName && name !== kServedCache)
            .map((name) => caches.delete(name)),
        ),
      ),
  );
});

// The page's update notice asks for the new version when the user is ready for it.
self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});

const scopePath = new URL(self.registration.scope).pathname;

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page itself, whatever its query (?file=NAME).
  const isPage = request.mode === "navigate" && (url.pathname === scopePath || url.pathname === scopePath + "index.html");
  const cached = isPage ? caches.match("index.html", { cacheName: kCacheName }) : caches.match(request, { cacheName: kCacheName });
  event.respondWith(cached.then((response) => response || (request.destination === "" ? served(event) : fetch(request))));
});

// What the page fetches beside the site (a question file of ?file=NAME): from the
// network while there is one, so that a file changed on the server is played as it is
// now, and kept; without the network, as kept. Whatever the server answers is the
// answer; only a file it sent is kept.
function served(event) {
  const request = event.request;
  return fetch(request).then(
    (response) => {
      if (response.ok && response.type === "basic") {
        const copy = response.clone();
        event.waitUntil(caches.open(kServedCache).then((cache) => cache.put(request, copy)));
      }
      return response;
    },
    (failure) => caches.match(request, { cacheName: kServedCache }).then((kept) => kept || Promise.reject(failure)),
  );
}
