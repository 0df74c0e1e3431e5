// A quiz sent as a link: the question file's bytes as the program reads them
// (Shift-JIS, never re-encoded) in the link's fragment, which the browser keeps to
// itself and never sends to a server:
//   #q1=NAME~DATA
// q1 names this form, so that another can follow; NAME is the name the page stores
// the file under, percent-encoded; DATA is the file, gzip-compressed, in base64url
// without padding (no "~" in its alphabet, so the last "~" ends the name). gzip
// rather than deflate-raw: 18 bytes more, for a CRC-32 and the length, so that a link
// damaged or cut short on its way is refused instead of playing changed questions.
// Opening such a link puts the file in as if the user had picked it: page.js stores
// and chooses it, checker.js checks it, kept-files.js keeps it.
// Loaded after page.js, checker.js and kept-files.js, before tfquiz.js.
"use strict";

(function () {
  const kQuestionDirectory = "/files/";
  const kBundledFile = "TF.QST";
  const kPrefix = "q1=";
  // Chromium keeps a URL of up to 2 MiB (2,097,152 characters) through a navigation,
  // a reload, the history, a link clicked and a window opened, and loses longer ones
  // whole (tests/web/measure-url-limit.mjs measures it); other browsers may hold less.
  // A link stays well under it.
  const kMostLinkChars = 256 * 1024;
  // A file larger than this is refused both ways: the least a link can hold is
  // bounded, what it inflates to must be too.
  const kMostFileBytes = 4 * 1024 * 1024;

  class TooLarge extends Error {}

  const $ = (id) => document.getElementById(id);
  const hook = window.tfquiz;
  const shareButton = $("share");
  const message = $("share-message");
  const field = $("share-link");
  const picker = $("file-picker");

  function tell(japanese, english, alert = false) {
    const translation = document.createElement("span");
    translation.className = "en";
    translation.lang = "en";
    translation.textContent = " " + english;
    message.replaceChildren(japanese, translation);
    message.classList.toggle("alert", alert);
  }

  function base64url(bytes) {
    let binary = "";
    // In pieces: one call with a large array would exceed the argument limit.
    for (let at = 0; at < bytes.length; at += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    }
    return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }
  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) throw new Error("not base64url");
    const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    return Uint8Array.from(binary, (character) => character.charCodeAt(0));
  }

  async function compressed(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream("gzip"));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }
  // Inflates at most kMostFileBytes; a damaged or truncated stream throws.
  async function decompressed(bytes) {
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip")).getReader();
    const pieces = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > kMostFileBytes) {
        reader.cancel();
        throw new TooLarge("too large");
      }
      pieces.push(value);
    }
    const whole = new Uint8Array(size);
    let at = 0;
    for (const piece of pieces) {
      whole.set(piece, at);
      at += piece.length;
    }
    return whole;
  }

  // The page's address without its query and fragment: the link opens the page alone.
  const pageAddress = () => location.origin + location.pathname;

  // --- Making a link: of the file the page last chose, else the one the program
  // starts with. ---
  async function share() {
    const name = hook.chosen || kBundledFile;
    const path = kQuestionDirectory + name;
    if (!window.Module?.FS?.analyzePath(path).exists) {
      tell("共有する問題ファイルがありません。ファイルを開いてから押してください。",
        "There is no question file to share; open one first.", true);
      return;
    }
    const bytes = Module.FS.readFile(path);
    const kib = (count) => Math.ceil(count / 1024);
    if (bytes.length > kMostFileBytes) {
      tell("「" + name + "」は " + kib(bytes.length) + " KiB あり、大きすぎてリンクにできません。",
        name + " is " + kib(bytes.length) + " KiB, too large for a link.", true);
      return;
    }
    const link = pageAddress() + "#" + kPrefix + encodeURIComponent(name) + "~" + base64url(await compressed(bytes));
    if (link.length > kMostLinkChars) {
      tell("「" + name + "」は圧縮しても " + kib(link.length) + " KiB のリンクになり、リンクにできるのは " +
        kib(kMostLinkChars) + " KiB までです。ファイルを分けてください。",
        name + " makes a link of " + kib(link.length) + " KiB even compressed; a link holds up to " +
        kib(kMostLinkChars) + " KiB. Split the file.", true);
      return;
    }
    field.value = link;
    field.hidden = false;
    let copied = false;
    try {
      await navigator.clipboard.writeText(link);
      copied = true;
    } catch {
      // No clipboard here (not allowed, or no secure context): the field holds it.
    }
    if (copied) {
      tell("「" + name + "」のリンクをコピーしました。開くとこのファイルで始まります。",
        "The link to " + name + " is copied; opening it plays this file.");
    } else {
      tell("「" + name + "」のリンクです。下の欄からコピーしてください。",
        "The link to " + name + ": copy it from the field.");
      field.focus();
      field.select();
    }
  }
  shareButton.addEventListener("click", () => {
    share().catch((failure) => tell("リンクを作れませんでした: " + failure.message,
      "Could not make the link: " + failure.message, true));
  });
  field.addEventListener("focus", () => field.select());

  // --- Opening a link: the file goes in as one the user picked. ---
  function openAsPicked(name, bytes) {
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], name, { type: "application/octet-stream" }));
    picker.files = transfer.files;
    picker.dispatchEvent(new Event("change", { bubbles: true }));
  }
  async function openFragment() {
    const fragment = location.hash.slice(1);
    const version = /^q(\d+)=/.exec(fragment);
    if (!version) return;  // not a shared file
    hook.sharedLink = "opening";
    try {
      if (!fragment.startsWith(kPrefix)) {
        tell("このリンクは新しい形式です。ページを読み込み直すと開けるかもしれません。",
          "This link is of a newer form; reloading the page may open it.", true);
        hook.sharedLink = "newer";
        return;
      }
      if (typeof DecompressionStream === "undefined") {
        tell("このブラウザーは古く、共有リンクを開けません。新しいブラウザーで開いてください。",
          "This browser is too old to open a shared link; open it in a newer one.", true);
        hook.sharedLink = "unsupported";
        return;
      }
      const body = fragment.slice(kPrefix.length);
      const separator = body.lastIndexOf("~");
      if (separator < 0) throw new Error("no name");
      const name = decodeURIComponent(body.slice(0, separator));
      // A file's name by the page's own rule for every file it takes: no path, no
      // control character.
      if (hook.refusedName(name)) throw new Error("bad name");
      const bytes = await decompressed(fromBase64url(body.slice(separator + 1)));
      openAsPicked(name, bytes);
      // Out of the address once in: a reload would open it again, bringing back a
      // file removed since or taking the place of one converted since.
      history.replaceState(history.state, "", location.pathname + location.search);
      hook.sharedLink = "opened";
      tell("リンクの問題ファイル「" + name + "」を開きました。", "Opened " + name + " from the link.");
    } catch (failure) {
      hook.sharedLink = "damaged";
      if (failure instanceof TooLarge) {
        tell("リンクの問題ファイルが大きすぎるので開けません。", "The link's question file is too large to open.", true);
      } else {
        tell("リンクが壊れているか途中で切れているので、問題ファイルを開けません。",
          "The link is damaged or cut short; its question file cannot be opened.", true);
      }
    }
  }
  // A link pasted into the address bar of a page already open changes the fragment only.
  window.addEventListener("hashchange", openFragment);
  openFragment();
})();
