// Keeps the site in the browser so that the page loads and plays without the network.
// tools/build-web writes the build's version (a hash of the site's files) and their
// names below. A new build is a new version: the browser installs this worker afresh,
// which fills a cache of its own; it waits until the page lets it take over, and then
// drops every older cache.
"use strict";

const kVersion = "@BUILD_VERSION@";
const kSiteFiles = ["@SITE_FILES@"];
const kCacheName = "tfquiz-" + kVersion;
const kCachePrefix = "tfquiz-";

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
          names.filter((name) => name.startsWith(kCachePrefix) && name !== kCacheName).map((name) => caches.delete(name)),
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
  // Anything else (a question file served beside the page) comes from the network.
  event.respondWith(cached.then((response) => response || fetch(request)));
});
