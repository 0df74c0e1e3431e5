// Files kept across a reload, in Debian's headless Chromium: the files opened on the
// page are listed again after a reload, in the program's folder, playable as the
// native harness plays them; one removed stays removed; without storage the page says
// once that they last as long as the page, and plays them all the same; and leaving
// the page in the middle of a test asks first, at the menu not.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import {
  canvasDifferences, kTwoQuestions, launchBrowser, launchDevice, openPage, runHeadless, serveSite, snapshotPair,
} from "./support.mjs";

const kDeadlineMs = 30000;
const kOneQuestion = Buffer.from("a,1\r\n");

let site;
let browser;
before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  site?.close();
});

const waitFor = (page, condition, argument) =>
  page.waitForFunction(condition, argument, { timeout: kDeadlineMs });
const listed = (page) =>
  page.$$eval("#opened .opened-file", (entries) => entries.map((entry) => entry.querySelector("button").dataset.name));
// Chromium's accessibility tree, as a screen reader gets it.
async function accessibilityTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  await cdp.detach();
  return { nodes, byId: new Map(nodes.map((node) => [node.nodeId, node])) };
}
const inFolder = (page, name) => page.evaluate((path) => Module.FS.analyzePath(path).exists, "/files/" + name);

// Opens each file with the picker at the menu, where the page chooses it at once; waits
// until the browser keeps it.
async function openAtMenu(page, files) {
  await waitFor(page, () => tfquiz.wait === "menu");
  for (const [at, [name, bytes, stored]] of files.entries()) {
    await page.setInputFiles("#file-picker", { name, mimeType: "application/octet-stream", buffer: bytes });
    await waitFor(page, ([read, kept]) => tfquiz.linesRead === read && tfquiz.wait === "menu" && tfquiz.kept.includes(kept),
      [at + 1, stored]);
  }
}

async function reload(page) {
  await page.reload();
  await waitFor(page, () => tfquiz.wait === "menu");
}

describe("files kept in the browser", () => {
  test("are listed and playable after a reload; one removed is gone after the next", async () => {
    // A comma ends the prompt's field: stored under a short name, kept under it.
    const files = [["KEPT.QST", kTwoQuestions, "KEPT.QST"], ["二,問.QST", kOneQuestion, "二_問.QST"]];
    const headless = runHeadless(["key 3", "type KEPT.QST", "key Enter", "key 1", ...snapshotPair("question")],
      { files: { "KEPT.QST": kTwoQuestions } });
    const page = await openPage(browser.context, site.url);
    await openAtMenu(page, files);
    const stored = await page.evaluate(() => tfquiz.renamed["二,問.QST"]);
    assert.equal(stored, "二_問.QST");

    await reload(page);
    assert.deepEqual(await listed(page), ["KEPT.QST", stored]);
    for (const [name, bytes] of [["KEPT.QST", kTwoQuestions], [stored, kOneQuestion]]) {
      assert.deepEqual(Buffer.from(await page.evaluate((path) => [...Module.FS.readFile(path)], "/files/" + name)), bytes,
        `${name} in the program's folder`);
    }
    // Played from the list, as a user would.
    await page.click('#opened button[data-name="KEPT.QST"]');
    await waitFor(page, () => tfquiz.linesRead === 1 && tfquiz.wait === "menu");
    await page.keyboard.press("1");
    await waitFor(page, () => tfquiz.wait === "question");
    const differences = await canvasDifferences(page, [headless.path("question-a.png"), headless.path("question-b.png")]);
    assert.ok(Math.min(...differences) === 0, `the kept file's first question differs by ${differences} pixels`);
    headless.remove();
    for (const [key, next] of [["1", "after-answer"], ["Escape", "results"], [" ", "menu"]]) {
      await page.keyboard.press(key);
      await waitFor(page, (wait) => tfquiz.wait === wait, next);
    }

    await page.click(`#opened button[aria-label^="「${stored}」を消す"]`);
    assert.deepEqual(await listed(page), ["KEPT.QST"]);
    assert.equal(await inFolder(page, stored), false);
    await waitFor(page, (name) => !tfquiz.kept.includes(name), stored);
    await reload(page);
    assert.deepEqual(await listed(page), ["KEPT.QST"]);
    assert.equal(await inFolder(page, stored), false, "back in the folder after a reload");
    assert.equal(await inFolder(page, "KEPT.QST"), true);
    assert.deepEqual(page.errors, []);
  });

  test("a file reopened takes the kept one's place", async () => {
    const page = await openPage(browser.context, site.url);
    await openAtMenu(page, [["AGAIN.QST", kOneQuestion, "AGAIN.QST"]]);
    await page.setInputFiles("#file-picker", { name: "AGAIN.QST", mimeType: "application/octet-stream", buffer: kTwoQuestions });
    await waitFor(page, () => tfquiz.linesRead === 2 && tfquiz.wait === "menu");
    await reload(page);
    assert.deepEqual(await listed(page), ["AGAIN.QST"]);
    assert.deepEqual(Buffer.from(await page.evaluate(() => [...Module.FS.readFile("/files/AGAIN.QST")])), kTwoQuestions);
  });
});

describe("without storage in the browser", () => {
  const kNotice = "このブラウザーにはファイルを残せないので、開いたファイルはこのページを閉じるまでです。";
  for (const [how, breakStorage] of [
    ["IndexedDB refuses at once", () => {
      IDBFactory.prototype.open = () => {
        throw new DOMException("refused", "InvalidStateError");
      };
    }],
    ["IndexedDB fails to open", () => {
      IDBFactory.prototype.open = function () {
        const opening = {};
        setTimeout(() => opening.onerror?.(new Event("error")), 0);
        return opening;
      };
    }],
    ["no IndexedDB", () => {
      Object.defineProperty(window, "indexedDB", { get: () => undefined });
    }],
  ]) {
    test(`${how}: said once, and opened files still play`, async () => {
      const device = await launchDevice({});
      try {
        await device.context.addInitScript(breakStorage);
        const page = await device.context.newPage();
        const errors = [];
        page.on("pageerror", (error) => errors.push(error.message));
        await page.goto(site.url);
        await openAtMenu(page, []);
        for (const [at, name] of ["A.QST", "B.QST"].entries()) {
          await page.setInputFiles("#file-picker", { name, mimeType: "application/octet-stream", buffer: kTwoQuestions });
          await waitFor(page, (read) => tfquiz.linesRead === read && tfquiz.wait === "menu", at + 1);
        }
        await waitFor(page, () => tfquiz.storage === "none");
        const notices = await page.$$eval("p", (all) => all.map((p) => p.textContent));
        assert.equal(notices.filter((text) => text.startsWith(kNotice)).length, 1, "said once");
        assert.deepEqual(await listed(page), ["A.QST", "B.QST"]);
        assert.deepEqual(await page.evaluate(() => tfquiz.kept), []);
        await page.keyboard.press("1");
        await waitFor(page, () => tfquiz.wait === "question");
        assert.deepEqual(errors, []);
      } finally {
        await device.close();
      }
    });
  }

  test("said in a live region that was in the page before it spoke", async () => {
    const device = await launchDevice({});
    try {
      // IndexedDB fails to open when the test says so.
      await device.context.addInitScript(() => {
        IDBFactory.prototype.open = function () {
          const opening = {};
          window.refuseStorage = () => opening.onerror?.(new Event("error"));
          return opening;
        };
      });
      const page = await device.context.newPage();
      await page.goto(site.url);
      await waitFor(page, () => typeof window.refuseStorage === "function");
      const before = await accessibilityTree(page);
      const regionsBefore = new Set(before.nodes.filter((node) => !node.ignored && node.role?.value === "status")
        .map((node) => node.backendDOMNodeId));
      await page.evaluate(() => window.refuseStorage());
      await waitFor(page, () => tfquiz.storage === "none");
      const after = await accessibilityTree(page);
      const text = after.nodes.find((node) => node.role?.value === "StaticText" && node.name?.value.startsWith(kNotice));
      assert.ok(text, "the notice is not in the accessibility tree");
      let region = text;
      while (region && region.role?.value !== "status") region = after.byId.get(region.parentId);
      assert.ok(region, "the notice is in no status region");
      assert.equal(region.properties?.find((entry) => entry.name === "live")?.value.value, "polite");
      assert.ok(regionsBefore.has(region.backendDOMNodeId), "its live region came with the notice, so it is not heard");
    } finally {
      await device.close();
    }
  });

  test("with storage nothing is said", async () => {
    const page = await openPage(browser.context, site.url);
    await openAtMenu(page, [["SAID.QST", kOneQuestion, "SAID.QST"]]);
    assert.equal(await page.textContent("#storage-notice"), "");
  });
});

describe("leaving the page", () => {
  test("asks first during a test, and not at the menu", async () => {
    const page = await openPage(browser.context, site.url);
    const asked = [];  // [dialog type, the wait it came at]
    let wait = "menu";
    let onAsked = () => {};
    page.on("dialog", (dialog) => {
      asked.push([dialog.type(), wait]);
      dialog.dismiss();
      onAsked();
    });
    await waitFor(page, () => tfquiz.wait === "menu");
    await page.keyboard.press("1");
    for (const [during, key] of [["question", "1"], ["after-answer", "Escape"], ["results", " "]]) {
      await waitFor(page, (expected) => tfquiz.wait === expected, during);
      wait = during;
      const question = new Promise((resolve, reject) => {
        const deadline = setTimeout(() => reject(new Error(`nothing asked at ${during}`)), kDeadlineMs);
        onAsked = () => {
          clearTimeout(deadline);
          resolve();
        };
      });
      await page.close({ runBeforeUnload: true });
      await question;
      assert.equal(page.isClosed(), false, "the page stays when the user stays");
      await page.keyboard.press(key);
    }
    assert.deepEqual(asked, [["beforeunload", "question"], ["beforeunload", "after-answer"], ["beforeunload", "results"]]);
    await waitFor(page, () => tfquiz.wait === "menu");
    wait = "menu";
    // Asked, the page would stay (the question is dismissed): it must close.
    const closed = new Promise((resolve, reject) => {
      const deadline = setTimeout(() => reject(new Error(`the page stayed; asked: ${asked.length}`)), kDeadlineMs);
      page.once("close", () => {
        clearTimeout(deadline);
        resolve();
      });
    });
    await page.close({ runBeforeUnload: true });
    await closed;
    assert.deepEqual(asked.length, 3, "asked at the menu");
  });
});
