// A quiz sent as a link, in Debian's headless Chromium: the link made from an opened
// file carries its bytes (gzip, base64url, after #q1=NAME~) and plays it in a browser
// that shares nothing with the first, as the native harness plays the file; a file
// too large for a link is refused in words; a damaged link says so in one line and
// the page plays on; and the server never sees the fragment.
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { gunzipSync, gzipSync } from "node:zlib";
import { after, before, describe, test } from "node:test";
import {
  canvasDifferences, kTwoQuestions, launchBrowser, launchDevice, openPage, runHeadless, sampleQuestions, serveSite,
  snapshotPair,
} from "./support.mjs";

const kDeadlineMs = 30000;
// What the page says a link holds, in characters of the whole link.
const kMostLinkChars = 256 * 1024;

const requests = [];
let site;
let browser;
before(async () => {
  site = await serveSite({}, { requests });
  browser = await launchBrowser();
  await browser.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(site.url).origin });
});
after(async () => {
  await browser?.close();
  site?.close();
});

const waitFor = (page, condition, argument) => page.waitForFunction(condition, argument, { timeout: kDeadlineMs });

// Opens the file with the picker at the menu, where the page chooses it; returns the
// name the page stored it under.
async function openAtMenu(page, name, bytes) {
  await waitFor(page, () => tfquiz.wait === "menu");
  const read = await page.evaluate(() => tfquiz.linesRead);
  await page.setInputFiles("#file-picker", { name, mimeType: "application/octet-stream", buffer: bytes });
  await waitFor(page, (lines) => tfquiz.linesRead > lines && tfquiz.wait === "menu", read);
  return page.evaluate((original) => tfquiz.renamed[original] || original, name);
}

// Presses the share button; returns the link it made ("" if none) and what it said.
async function share(page) {
  await page.evaluate(() => {
    document.getElementById("share-message").textContent = "";
  });
  await page.click("#share");
  await waitFor(page, () => document.getElementById("share-message").textContent !== "");
  return page.evaluate(() => ({
    link: document.getElementById("share-link").hidden ? "" : document.getElementById("share-link").value,
    said: document.getElementById("share-message").textContent,
    alert: document.getElementById("share-message").classList.contains("alert"),
  }));
}

// The link's parts by the form the help describes, read here on their own.
function parseLink(link) {
  const fragment = new URL(link).hash.slice(1);
  assert.ok(fragment.startsWith("q1="), fragment.slice(0, 20));
  const separator = fragment.lastIndexOf("~");
  const data = fragment.slice(separator + 1);
  assert.match(data, /^[A-Za-z0-9_-]*$/, "base64url without padding");
  return { name: decodeURIComponent(fragment.slice(3, separator)), data, bytes: gunzipSync(Buffer.from(data, "base64url")) };
}

// The first question's screen against the harness's for the same file (by default the
// bundled one, which the program starts with).
async function assertFirstQuestionAsHarness(page, name = null, bytes = null) {
  const headless = name === null
    ? runHeadless(["key 1", ...snapshotPair("question")])
    : runHeadless(["key 3", `type ${name}`, "key Enter", "key 1", ...snapshotPair("question")], { files: { [name]: bytes } });
  await page.keyboard.press("1");
  await waitFor(page, () => tfquiz.wait === "question");
  const differences = await canvasDifferences(page, [headless.path("question-a.png"), headless.path("question-b.png")]);
  headless.remove();
  assert.ok(Math.min(...differences) === 0, `the first question differs from the harness's by ${differences} pixels`);
}

describe("a quiz shared by link", () => {
  test("plays in a browser that shares nothing with the one that made it, as the harness plays the file", async () => {
    requests.length = 0;
    const page = await openPage(browser.context, site.url);
    // A comma would end the name at the file prompt: the link carries the stored name.
    const stored = await openAtMenu(page, "quiz,one.qst", kTwoQuestions);
    assert.notEqual(stored, "quiz,one.qst");
    const { link, said, alert } = await share(page);
    assert.equal(alert, false, said);
    assert.ok(link.startsWith(site.url + "#q1="), link.slice(0, 60));
    const parts = parseLink(link);
    assert.equal(parts.name, stored);
    assert.deepEqual(parts.bytes, kTwoQuestions, "the file's bytes as stored, in gzip");
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link, "on the clipboard");

    const other = await launchDevice({});
    try {
      const opened = await other.context.newPage();
      opened.errors = [];
      opened.on("pageerror", (error) => opened.errors.push(error.message));
      await opened.goto(link);
      await waitFor(opened, () => tfquiz.sharedLink === "opened" && tfquiz.wait === "menu" && tfquiz.linesRead === 1);
      assert.equal(await opened.evaluate(() => tfquiz.chosen), stored);
      assert.deepEqual(await opened.evaluate(() => tfquiz.files), [stored], "listed as an opened file");
      await waitFor(opened, (name) => tfquiz.kept.includes(name), stored);
      await opened.waitForSelector(`#checker .checked-file[data-name="${stored}"]`, { timeout: kDeadlineMs });
      await assertFirstQuestionAsHarness(opened, stored, kTwoQuestions);
      assert.deepEqual(opened.errors, []);
    } finally {
      await other.close();
    }
    // Opened where the page's service worker answers, too.
    await page.goto("about:blank");
    await page.goto(link);
    await waitFor(page, () => tfquiz.sharedLink === "opened" && tfquiz.wait === "menu");
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), "the worker controls the page");
    // What any server saw: neither the fragment nor the file, in no request and no header.
    const seen = JSON.stringify(requests);
    assert.ok(requests.length > 0);
    assert.equal(seen.includes(parts.data.slice(0, 40)), false, "the file's data reached the server");
    assert.equal(seen.includes("q1="), false, "the fragment reached the server");
    assert.deepEqual(page.errors, []);
  });

  test("pasted into the address of the page already open, plays at once", async () => {
    const page = await openPage(browser.context, site.url);
    await waitFor(page, () => tfquiz.wait === "menu");
    const fragment = `q1=PASTED.QST~${gzipSync(kTwoQuestions).toString("base64url")}`;
    // The same page with another fragment: no new load, only the fragment changes.
    await page.evaluate(() => {
      window.loadedBefore = true;
    });
    await page.goto(site.url + "#" + fragment);
    await waitFor(page, () => tfquiz.sharedLink === "opened" && tfquiz.wait === "menu" && tfquiz.linesRead === 1);
    assert.equal(await page.evaluate(() => window.loadedBefore), true, "the page was loaded again");
    assert.equal(await page.evaluate(() => tfquiz.chosen), "PASTED.QST");
    assert.deepEqual(Buffer.from(await page.evaluate(() => [...Module.FS.readFile("/files/PASTED.QST")])), kTwoQuestions);
    // Its status line is heard: a live region that was in the page before it spoke.
    assert.equal(await page.getAttribute("#share-message", "role"), "status");
  });

  test("a name with ~ in it, as the page's own short names have, travels whole", async () => {
    const page = await openPage(browser.context, site.url);
    const stored = await openAtMenu(page, "QUIZ~2.QST", kTwoQuestions);
    assert.equal(stored, "QUIZ~2.QST");
    const { link } = await share(page);
    const other = await launchDevice({});
    try {
      const opened = await other.context.newPage();
      await opened.goto(link);
      await waitFor(opened, () => tfquiz.sharedLink === "opened" && tfquiz.wait === "menu" && tfquiz.linesRead === 1);
      assert.deepEqual(await opened.evaluate(() => [tfquiz.chosen, tfquiz.files]), [stored, [stored]]);
      assert.deepEqual(Buffer.from(await opened.evaluate((path) => [...Module.FS.readFile(path)], "/files/" + stored)), kTwoQuestions);
    } finally {
      await other.close();
    }
  });

  test("opened once: a reload neither opens it again nor brings it back once removed", async () => {
    const page = await openPage(browser.context, site.url);
    await page.goto("about:blank");
    await page.goto(site.url + `#q1=ONCE.QST~${gzipSync(kTwoQuestions).toString("base64url")}`);
    await waitFor(page, () => tfquiz.sharedLink === "opened" && tfquiz.kept.includes("ONCE.QST") && tfquiz.wait === "menu");
    await page.click('#opened button[data-remove="ONCE.QST"]');
    await waitFor(page, () => !tfquiz.kept.includes("ONCE.QST"));
    await page.reload();
    await waitFor(page, () => tfquiz.wait === "menu");
    assert.deepEqual(await page.evaluate(() => [tfquiz.sharedLink ?? null, tfquiz.files, tfquiz.kept]), [null, [], []]);
    // The same link pasted again into this tab opens it again.
    await page.goto(site.url + `#q1=ONCE.QST~${gzipSync(kTwoQuestions).toString("base64url")}`);
    await waitFor(page, () => tfquiz.sharedLink === "opened" && tfquiz.files.includes("ONCE.QST"));
  });

  for (const [how, breakClipboard] of [
    ["refuses", () => {
      Clipboard.prototype.writeText = () => Promise.reject(new DOMException("refused", "NotAllowedError"));
    }],
    ["is missing (a page served without HTTPS)", () => {
      Object.defineProperty(Navigator.prototype, "clipboard", { get: () => undefined });
    }],
  ]) {
    test(`where the clipboard ${how}, the link is shown selected in its field`, async () => {
      const device = await launchDevice({});
      try {
        await device.context.addInitScript(breakClipboard);
        const page = await device.context.newPage();
        await page.goto(site.url);
        const stored = await openAtMenu(page, "FIELD.QST", kTwoQuestions);
        const { link, said, alert } = await share(page);
        assert.equal(alert, false, said);
        assert.match(said, /下の欄からコピーしてください/);
        assert.deepEqual(parseLink(link).bytes, kTwoQuestions);
        assert.equal(parseLink(link).name, stored);
        const selection = await page.evaluate(() => {
          const field = document.activeElement;
          return [field.id, field.selectionStart, field.selectionEnd, field.value.length];
        });
        assert.deepEqual(selection, ["share-link", 0, link.length, link.length]);
      } finally {
        await device.close();
      }
    });
  }

  test("a browser without DecompressionStream says it cannot open the link, and plays the bundled file", async () => {
    const device = await launchDevice({});
    try {
      await device.context.addInitScript(() => {
        delete window.DecompressionStream;
      });
      const page = await device.context.newPage();
      const errors = [];
      page.on("pageerror", (error) => errors.push(error.message));
      await page.goto(site.url + `#q1=OLD.QST~${gzipSync(kTwoQuestions).toString("base64url")}`);
      await waitFor(page, () => tfquiz.sharedLink === "unsupported" && tfquiz.wait === "menu");
      assert.match(await page.textContent("#share-message"), /共有リンクを開けません/);
      await assertFirstQuestionAsHarness(page);
      assert.deepEqual(errors, []);
    } finally {
      await device.close();
    }
  });

  for (const [when, removeChosen] of [["none was chosen", false], ["the chosen one was removed", true]]) {
    test(`shares the bundled file when ${when}, and says so`, async () => {
      const page = await openPage(browser.context, site.url);
      await waitFor(page, () => tfquiz.wait === "menu");
      if (removeChosen) {
        await openAtMenu(page, "GONE.QST", kTwoQuestions);
        await page.click('#opened button[data-remove="GONE.QST"]');
      }
      const { link, said, alert } = await share(page);
      assert.equal(alert, false, said);
      assert.match(said, /「TF\.QST」のリンク/);
      const parts = parseLink(link);
      assert.equal(parts.name, "TF.QST");
      assert.deepEqual(parts.bytes, sampleQuestions());
    });
  }

  // Random bytes do not compress: the link is 4/3 of the file and a little more.
  const kUnderLimit = Math.floor(((kMostLinkChars - 2000) * 3) / 4) - 40;
  const kOverLimit = Math.ceil((kMostLinkChars * 3) / 4) + 1000;
  for (const [what, bytes, refusal] of [
    ["just under the limit makes a link that opens", randomBytes(kUnderLimit), null],
    ["over the limit is refused in words", randomBytes(kOverLimit), /リンクにできるのは 256 KiB までです/],
    ["larger than a link may inflate to is refused in words", Buffer.alloc(5 * 1024 * 1024, 0x20), /大きすぎてリンクにできません/],
  ]) {
    test(`a file ${what}`, async () => {
      const page = await openPage(browser.context, site.url);
      const stored = await openAtMenu(page, "BIG.QST", bytes);
      const { link, said, alert } = await share(page);
      if (refusal) {
        assert.equal(link, "", "no link");
        assert.equal(alert, true);
        assert.match(said, refusal);
        return;
      }
      assert.equal(alert, false, said);
      assert.ok(link.length <= kMostLinkChars && link.length > kMostLinkChars - 4000, `a link of ${link.length}`);
      const other = await launchDevice({});
      try {
        const opened = await other.context.newPage();
        await opened.goto(link);
        await waitFor(opened, () => tfquiz.sharedLink === "opened" && tfquiz.files.length === 1);
        assert.deepEqual(Buffer.from(await opened.evaluate((path) => [...Module.FS.readFile(path)], "/files/" + stored)), bytes);
      } finally {
        await other.close();
      }
    });
  }

  // A good link to cut and spoil.
  const good = `q1=${encodeURIComponent("GOOD.QST")}~${gzipSync(kTwoQuestions).toString("base64url")}`;
  const data = good.slice(good.indexOf("~") + 1);
  const middle = Math.floor(data.length / 2);
  const spoiled = data.slice(0, middle) + (data[middle] === "A" ? "B" : "A") + data.slice(middle + 1);
  for (const [what, fragment, words] of [
    ["cut in the middle", good.slice(0, good.length - middle), /壊れているか途中で切れている/],
    ["cut by three characters", good.slice(0, -3), /壊れているか途中で切れている/],
    ["with a character changed", good.replace(data, spoiled), /壊れているか途中で切れている/],
    ["with characters outside base64url", good.replace(data, data.slice(0, 10) + "+/=" + data.slice(10)), /壊れているか途中で切れている/],
    ["without its name", `q1=${data}`, /壊れているか途中で切れている/],
    // A name is a file's name, never a path into or out of the program's folder.
    ["whose name is a path", `q1=${encodeURIComponent("../GOOD.QST")}~${data}`, /壊れているか途中で切れている/],
    ["whose name is a folder", `q1=..~${data}`, /壊れているか途中で切れている/],
    ["whose name holds a NUL, which the program's folder would cut it at", `q1=GOOD%00.QST~${data}`, /壊れているか途中で切れている/],
    ["whose name holds a line end", `q1=GOOD%0D%0A.QST~${data}`, /壊れているか途中で切れている/],
    ["whose name is a Windows path", `q1=${encodeURIComponent("C:\\GOOD.QST")}~${data}`, /壊れているか途中で切れている/],
    ["of a later form", good.replace("q1=", "q2="), /新しい形式/],
  ]) {
    test(`a link ${what} says so in one line; the bundled file plays and the kept one stays`, async () => {
      const page = await openPage(browser.context, site.url);
      const kept = await openAtMenu(page, "KEEP.QST", Buffer.from("a,1\r\n"));
      await waitFor(page, (name) => tfquiz.kept.includes(name), kept);
      // Opened as a page of its own, not as a fragment of the page already there.
      await page.goto("about:blank");
      await page.goto(site.url + "#" + fragment);
      await waitFor(page, () => ["damaged", "newer"].includes(tfquiz.sharedLink) && tfquiz.wait === "menu");
      const message = page.locator("#share-message");
      assert.match(await message.textContent(), words);
      assert.match(await message.locator(".en").textContent(), /damaged or cut short|newer form/);
      assert.deepEqual(await page.evaluate(() => [tfquiz.files, tfquiz.kept]), [[kept], [kept]], "the kept file still there");
      assert.equal(await page.evaluate(() => tfquiz.chosen), null);
      await assertFirstQuestionAsHarness(page);
      assert.deepEqual(page.errors, []);
    });
  }
});
