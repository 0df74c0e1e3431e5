// What outlives a reload: the files the user opened, kept in the browser (IndexedDB)
// as the page stored them and put back in the program's folder before it starts; a
// file served beside the page (?file=NAME), kept for use offline; and a question
// before the page goes in the middle of a test, whose score would be lost.
// Loaded after page.js and checker.js, before tfquiz.js.
"use strict";

(function () {
  const kQuestionDirectory = "/files/";
  const kDatabase = "tfquiz";
  const kStore = "files";  // {name: as stored in the folder, original: the browser's, bytes}
  // The program's waits during a test, up to its results.
  const kTestWaits = new Set(["question", "after-answer", "results"]);
  const hook = window.tfquiz;
  hook.kept = [];  // the names kept in the browser, once their storing is done

  function request(done) {
    return new Promise((resolve, reject) => {
      done.onsuccess = () => resolve(done.result);
      done.onerror = () => reject(done.error);
    });
  }
  // Without storage (a private window, storage turned off, a full disk) the files last
  // as long as the page, which says so once.
  let toldNoStorage = false;
  function noStorage() {
    if (toldNoStorage) return;
    toldNoStorage = true;
    hook.storage = "none";
    // Into the live region that was in the page from the start: one put in with its
    // text already in it is often not heard.
    const notice = document.getElementById("storage-notice");
    const english = document.createElement("span");
    english.className = "en";
    english.lang = "en";
    english.textContent = " This browser keeps no files here: the files you open last only as long as this page.";
    notice.replaceChildren("このブラウザーにはファイルを残せないので、開いたファイルはこのページを閉じるまでです。", english);
  }
  let database = null;
  function openDatabase() {
    if (!database) {
      try {
        const opening = indexedDB.open(kDatabase, 1);
        opening.onupgradeneeded = () => opening.result.createObjectStore(kStore, { keyPath: "name" });
        database = request(opening);
      } catch (failure) {
        // No IndexedDB at all, or one that refuses at once.
        database = Promise.reject(failure);
      }
      database.catch(noStorage);
    }
    return database;
  }
  // One change at a time, in order, so that a file removed right after it was opened
  // stays removed. Resolves to whether it was done.
  let changes = Promise.resolve(true);
  function change(work) {
    changes = changes
      .then(openDatabase)
      .then((db) => {
        const transaction = db.transaction(kStore, "readwrite");
        work(transaction.objectStore(kStore));
        return new Promise((resolve, reject) => {
          transaction.oncomplete = () => resolve(true);
          transaction.onerror = transaction.onabort = () => reject(transaction.error);
        });
      })
      .catch(() => {
        noStorage();
        return false;
      });
    return changes;
  }
  function noteKept(name, kept) {
    hook.kept = hook.kept.filter((other) => other !== name);
    if (kept) hook.kept.push(name);
  }
  document.addEventListener("tfquiz:file-stored", ({ detail }) => {
    const bytes = new Uint8Array(detail.bytes);
    change((store) => store.put({ name: detail.name, original: detail.original, bytes }))
      .then((done) => done && noteKept(detail.name, true));
  });
  document.addEventListener("tfquiz:file-removed", ({ detail }) => {
    change((store) => store.delete(detail.name)).then((done) => done && noteKept(detail.name, false));
  });

  // Read while the program loads; written into its folder when its files are in place
  // (the bundled TF.QST among them), before it starts.
  let restoring = [];
  Module.preRun.push(() => {
    Module.addRunDependency("kept files");
    openDatabase()
      .then((db) => request(db.transaction(kStore).objectStore(kStore).getAll()))
      .then((records) => {
        restoring = records;
      })
      .catch(() => {})
      .finally(() => Module.removeRunDependency("kept files"));
  });
  const previousInitialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    // Before files opened during the loading, which take the place of kept ones.
    for (const { name, original, bytes } of restoring.splice(0)) {
      Module.FS.writeFile(kQuestionDirectory + name, bytes);
      window.tfquizFiles.restored(name, original);
      noteKept(name, true);
    }
    if (previousInitialized) previousInitialized.call(this);
  };

  // The service worker (sw.js) keeps a served file in this cache on every visit it
  // controls; the first visit, which it does not, keeps it here: the bytes the page
  // read, not fetched again, under the address the page asked for, where the worker
  // looks.
  document.addEventListener("tfquiz:file-served", ({ detail }) => {
    if (!("caches" in window) || navigator.serviceWorker?.controller) return;
    const kept = new Response(detail.bytes, { headers: detail.type ? { "content-type": detail.type } : {} });
    caches.open("tfquiz-served").then((cache) => cache.put(detail.url, kept)).catch(() => {});
  });

  window.addEventListener("beforeunload", (event) => {
    if (!kTestWaits.has(hook.wait)) return;
    event.preventDefault();
    event.returnValue = "";  // what older browsers need to ask
  });
})();
