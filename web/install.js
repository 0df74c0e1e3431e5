// Keeps the page for use without the network: registers the service worker (sw.js),
// and when a newer build of the site has been fetched and waits, says so in one line
// with a button that lets it take over and reloads the page.
"use strict";

(function () {
  if (!("serviceWorker" in navigator)) return;
  let notice = null;

  function showUpdateNotice(waiting) {
    if (notice) return;
    notice = document.createElement("p");
    notice.id = "update-notice";
    notice.setAttribute("role", "status");
    notice.append("新しい版があります。再読み込みしてください。 A new version is ready: reload the page. ");
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = "再読み込み / Reload";
    button.addEventListener("click", () => {
      // The page reloads once the new worker has taken over (controllerchange).
      button.disabled = true;
      waiting.postMessage("take over");
    });
    notice.append(button);
    // At the top of the page's bar, in sight (the help stays folded).
    document.getElementById("bar").prepend(notice);
  }

  function watchForUpdate(registration) {
    if (registration.waiting && navigator.serviceWorker.controller) showUpdateNotice(registration.waiting);
    registration.addEventListener("updatefound", () => {
      const installing = registration.installing;
      if (!installing) return;
      installing.addEventListener("statechange", () => {
        // Installed while an older version controls the page: an update, not the first visit.
        if (installing.state === "installed" && navigator.serviceWorker.controller) showUpdateNotice(installing);
      });
    });
  }

  let reloading = false;
  const hadController = !!navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    // The first visit's worker takes no page over; a change here is an update taking over.
    if (!hadController || reloading) return;
    reloading = true;
    location.reload();
  });

  navigator.serviceWorker
    .register("sw.js")
    .then(watchForUpdate)
    .catch((failure) => console.warn("The page cannot be kept for use offline: " + failure.message));
})();
