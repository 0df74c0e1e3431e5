// The page on a phone, held upright and on its side, and on a laptop, in Chromium's
// device emulation: the picture as large as the page allows and sharp, tests played
// with taps alone, files opened in one step, the input method only in a line, the end
// and a new start, sound that survives a suspended audio context.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, describe, test } from "node:test";
import { canvasDifferences, launchDevice, openPage, runHeadless, serveSite, snapshotPair, watchErrors } from "./support.mjs";

const kDeadlineMs = 30000;
const kDevices = {
  "upright phone": { viewport: { width: 412, height: 839 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
  "phone on its side": { viewport: { width: 839, height: 412 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
  "small phone": { viewport: { width: 320, height: 568 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  laptop: { viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1 },
};

// The Shift-JIS bytes of a two-question file, written out by hand: the first answer
// is ×, the second ○.
const kTwoQuestions = Buffer.concat([
  Buffer.from([0x8c, 0x8e, 0x82, 0xcd, 0x8d, 0xbb, 0x82, 0xc5, 0x82, 0xc5, 0x82, 0xab, 0x82, 0xc4, 0x82, 0xa2, 0x82, 0xe9, 0x81, 0x42]),
  Buffer.from(",2\r\n"),
  Buffer.from([0x90, 0x85, 0x82, 0xcd, 0x90, 0x85, 0x91, 0x66, 0x82, 0xc6, 0x8e, 0x5f, 0x91, 0x66, 0x82, 0xc5, 0x82, 0xc5, 0x82, 0xab, 0x82, 0xc4, 0x82, 0xa2, 0x82, 0xe9, 0x81, 0x42]),
  Buffer.from(",1\r\n"),
]);

let site;
const devices = {};
before(async () => {
  site = await serveSite({ "SERVED.QST": kTwoQuestions });
});
after(async () => {
  for (const device of Object.values(devices)) await device.close();
  site?.close();
});
async function deviceContext(name) {
  devices[name] ??= await launchDevice(kDevices[name]);
  return devices[name].context;
}
async function freshPage(name, query = "") {
  const context = await deviceContext(name);
  for (const page of context.pages()) await page.close();
  const page = await context.newPage();
  page.errors = watchErrors(page);
  await page.goto(site.url + query);
  return page;
}

// Waits until the program waits in the given way (menu, question, after-answer,
// results, line, ended) for the time number `after`+1 of such waits.
async function waitFor(page, wait) {
  await page.waitForFunction((expected) => tfquiz.wait === expected && (expected === "ended" || tfquiz.waitingForKey || tfquiz.lineInput),
    wait, { timeout: kDeadlineMs });
}
async function tapButton(page, wait, label) {
  await waitFor(page, wait);
  await page.locator(`#pad .set[data-wait="${wait}"] button`, { hasText: label }).tap();
  // Until the program has taken it.
  await page.waitForFunction((expected) => tfquiz.wait !== expected || !tfquiz.waitingForKey, wait, { timeout: kDeadlineMs });
}
// From the results back to the menu, by a key.
async function tapOrClickBack(page) {
  await waitFor(page, "results");
  await page.keyboard.press(" ");
  await waitFor(page, "menu");
}
function assertEqualsOneSnapshot(differences, what) {
  assert.ok(Math.min(...differences) === 0, `${what}: the canvas differs from both snapshots by ${differences} pixels`);
}

// The enlarged picture against a snapshot enlarged by the same rule: the whole multiple
// that fits the picture's size in device pixels, nearest neighbour.
async function enlargedDifferences(page, pngPaths) {
  const pngs = pngPaths.map((path) => readFileSync(path).toString("base64"));
  return page.evaluate(async (encoded) => {
    const picture = document.getElementById("picture");
    const box = picture.getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    const whole = Math.max(1, Math.min(Math.floor((box.width * ratio + 0.5) / 640), Math.floor((box.height * ratio + 0.5) / 400)));
    const shown = picture.getContext("2d").getImageData(0, 0, picture.width, picture.height).data;
    const differences = [];
    for (const png of encoded) {
      if (picture.width !== 640 * whole || picture.height !== 400 * whole) {
        differences.push(`canvas ${picture.width}x${picture.height}, not ${whole} times 640x400`);
        continue;
      }
      // Decoded from memory: the page's Content-Security-Policy loads no data: URL.
      const bytes = Uint8Array.from(atob(png), (character) => character.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const canvas = new OffscreenCanvas(640 * whole, 400 * whole);
      const context = canvas.getContext("2d");
      context.imageSmoothingEnabled = false;
      context.drawImage(image, 0, 0, 640 * whole, 400 * whole);
      const expected = context.getImageData(0, 0, 640 * whole, 400 * whole).data;
      let differing = 0;
      for (let at = 0; at < expected.length; at += 4) {
        if (shown[at] !== expected[at] || shown[at + 1] !== expected[at + 1] || shown[at + 2] !== expected[at + 2]) differing++;
      }
      differences.push(differing);
    }
    return differences;
  }, pngs);
}

// Where the picture and the page's other parts are, in CSS pixels.
function layout(page) {
  return page.evaluate(() => {
    const rect = (element) => {
      const box = element.getBoundingClientRect();
      return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width, height: box.height };
    };
    const parts = {};
    for (const id of ["pad", "bar", "help", "status"]) {
      const element = document.getElementById(id);
      if (element.getClientRects().length > 0) parts[id] = rect(element);
    }
    return {
      picture: rect(document.getElementById("picture")),
      screen: rect(document.getElementById("screen")),
      stage: rect(document.getElementById("stage")),
      parts,
      viewport: { width: innerWidth, height: innerHeight },
      ratio: devicePixelRatio,
    };
  });
}

describe("the page on every screen", () => {
  const title = runHeadless(snapshotPair("title"));
  after(() => title.remove());

  for (const device of Object.keys(kDevices)) {
    test(`${device}: the picture fills the room it has, whole, sharp, under nothing`, async () => {
      const page = await freshPage(device);
      await waitFor(page, "menu");
      const { picture, screen, stage, parts, viewport, ratio } = await layout(page);
      const onePixel = 1 / ratio + 1e-6;
      // Whole: inside the viewport, at 16:10.
      assert.ok(picture.left >= -1e-6 && picture.top >= -1e-6, `${device}: picture starts at ${picture.left}, ${picture.top}`);
      assert.ok(picture.right <= viewport.width + 1e-6 && picture.bottom <= viewport.height + 1e-6,
        `${device}: picture ends at ${picture.right}, ${picture.bottom} in ${viewport.width}x${viewport.height}`);
      assert.ok(Math.abs(picture.width * 400 - picture.height * 640) <= 640 * onePixel, `${device}: not 16:10`);
      // As large as the room allows: its width or its height all of it.
      assert.ok(picture.width >= stage.width - onePixel || picture.height >= stage.height - onePixel,
        `${device}: picture ${picture.width}x${picture.height} in room ${stage.width}x${stage.height}`);
      if (device === "upright phone" || device === "small phone") assert.ok(picture.width >= viewport.width - onePixel);
      // The whole width, or at least three quarters of it when the height limits it.
      assert.ok(picture.width >= 0.74 * viewport.width, `${device}: picture only ${picture.width} wide`);
      // Under nothing of the page's own.
      for (const [id, part] of Object.entries(parts)) {
        const overlaps = part.left < picture.right - 1e-6 && part.right > picture.left + 1e-6 &&
          part.top < picture.bottom - 1e-6 && part.bottom > picture.top + 1e-6;
        assert.ok(!overlaps, `${device}: #${id} lies over the picture`);
      }
      // The controls for the wait whole on the screen too.
      for (const button of await page.locator("#pad button:visible").all()) {
        const box = await button.boundingBox();
        assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width + 1e-6 &&
          box.y + box.height <= viewport.height + 1e-6, `${device}: a button at ${JSON.stringify(box)} is cut off`);
      }
      // Clicks and taps land on the machine's picture, which lies exactly over it.
      assert.deepEqual(screen, picture);
      assertEqualsOneSnapshot(await enlargedDifferences(page, [title.path("title-a.png"), title.path("title-b.png")]),
        `${device}: enlarged title`);
      assert.deepEqual(page.errors, []);
    });
  }

  test("a new status line moves nothing", async () => {
    // On a laptop the height limits the picture: any line taken from it would show.
    const page = await freshPage("laptop");
    await waitFor(page, "menu");
    const before = await layout(page);
    await page.click("#screen");
    await page.waitForFunction(() => ["running", "idle"].includes(tfquiz.audio), null, { timeout: kDeadlineMs });
    // F9 mutes as in the window, and the key is not the program's.
    await page.keyboard.press("F9");
    await page.waitForFunction(() => tfquiz.muted);
    assert.equal(await page.evaluate(() => tfquiz.masterGain.gain.value), 0);
    assert.equal(await page.evaluate(() => tfquiz.wait), "menu");
    assert.match(await page.textContent("#status"), /音を消しました/);
    assert.deepEqual((await layout(page)).picture, before.picture);
    // The longest of its messages: a renamed file opened during a test. The checker's
    // findings on a file take their room below the status line when the file is first
    // opened; opened again, its entry takes the first one's place.
    const renamed = { name: "第1回,歴史.QST", mimeType: "application/octet-stream", buffer: kTwoQuestions };
    const linesRead = await page.evaluate(() => tfquiz.linesRead);
    await page.setInputFiles("#file-picker", [renamed]);
    await page.waitForSelector('#checker .checked-file[data-name="第1回,歴史.QST"]', { timeout: kDeadlineMs });
    // Played at once: the page has typed its name at the file prompt, and the menu is back.
    await page.waitForFunction((read) => tfquiz.linesRead > read, linesRead, { timeout: kDeadlineMs });
    await waitFor(page, "menu");
    const checked = await layout(page);
    await page.keyboard.press("1");
    await waitFor(page, "question");
    await page.setInputFiles("#file-picker", [renamed]);
    await page.waitForFunction(() => /を開きました/.test(document.getElementById("status").textContent));
    assert.deepEqual((await layout(page)).picture, checked.picture);
  });
});

describe("the page's own controls", () => {
  test("Japanese first, English on request; full screen from its button and F11", async () => {
    const page = await freshPage("upright phone");
    await waitFor(page, "menu");
    assert.equal(await page.isVisible("text=Open a file"), false);
    assert.equal(await page.isVisible("text=ファイルを開く"), true);
    await page.locator("#english-toggle").tap();
    assert.equal(await page.isVisible("text=Open a file"), true);
    await page.locator("#fullscreen").tap();
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: kDeadlineMs });
    await page.keyboard.press("F11");
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: kDeadlineMs });
    // Neither key reached the program.
    assert.equal(await page.evaluate(() => tfquiz.wait), "menu");
  });
});

describe("taps alone", () => {
  test("a full test of a served file to the results and back to the menu", async () => {
    // The first question is ×, the second ○: one wrong, one right.
    const headless = runHeadless(
      ["key 1", "key 1", "key Space", "key 1", "key Space", ...snapshotPair("results"), "key Space", ...snapshotPair("menu")],
      { files: { "SERVED.QST": kTwoQuestions }, args: ["/DSERVED.QST"] });
    const page = await freshPage("upright phone", "?file=SERVED.QST");
    await tapButton(page, "menu", "総合テスト");
    await tapButton(page, "question", "○");
    await tapButton(page, "after-answer", "次へ");
    await tapButton(page, "question", "○");
    await tapButton(page, "after-answer", "次へ");
    await waitFor(page, "results");
    assertEqualsOneSnapshot(
      await canvasDifferences(page, [headless.path("results-a.png"), headless.path("results-b.png")]), "results");
    await tapButton(page, "results", "メニューへ");
    await waitFor(page, "menu");
    assertEqualsOneSnapshot(
      await canvasDifferences(page, [headless.path("menu-a.png"), headless.path("menu-b.png")]), "menu again");
    headless.remove();
    assert.deepEqual(page.errors, []);
  });

  test("a random test stopped with 中止 on a phone on its side", async () => {
    const page = await freshPage("phone on its side");
    await tapButton(page, "menu", "ランダムテスト");
    await tapButton(page, "question", "×");
    await tapButton(page, "after-answer", "中止");
    await waitFor(page, "results");
    // One question answered: the results count one.
    await tapButton(page, "results", "メニューへ");
    await waitFor(page, "menu");
  });

  test("the controls show for the program's wait, and only there", async () => {
    const page = await freshPage("upright phone");
    const shown = async () => page.evaluate(() =>
      [...document.querySelectorAll("#pad .set")].filter((set) => set.getClientRects().length > 0).map((set) => set.dataset.wait));
    await waitFor(page, "menu");
    assert.deepEqual(await shown(), ["menu"]);
    for (const button of await page.locator("#pad button:visible").all()) {
      const box = await button.boundingBox();
      assert.ok(box.width >= 44 && box.height >= 44, `a button of ${box.width}x${box.height}`);
    }
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("pad")).touchAction), "manipulation");
    await tapButton(page, "menu", "総合テスト");
    await waitFor(page, "question");
    assert.deepEqual(await shown(), ["question"]);
    // Not on a laptop, unless asked for; then a mouse works them.
    const laptop = await freshPage("laptop");
    await waitFor(laptop, "menu");
    assert.equal(await laptop.isVisible("#pad"), false);
    await laptop.click("#touch-toggle");
    await laptop.click('#pad .set[data-wait="menu"] button[data-text="1"]');
    await waitFor(laptop, "question");
  });
});

describe("files opened in one step", () => {
  test("a Japanese name and one with a comma, played from the picker without typing", async () => {
    const sample = readFileSync(new URL("../../data/TF.QST", import.meta.url));
    const stored = "第1回_歴史.QST";  // a comma ends the prompt's field, and DOS refuses it
    const renamed = runHeadless(["key 3", `type ${stored}`, "key Enter", "key 1", ...snapshotPair("question")],
      { files: { [stored]: kTwoQuestions } });
    const japanese = runHeadless(["key 3", "type 数学.QST", "key Enter", "key 1", ...snapshotPair("question")],
      { files: { "数学.QST": sample } });
    const page = await freshPage("upright phone");
    await waitFor(page, "menu");
    // At the menu a file is chosen as soon as it is opened.
    await page.setInputFiles("#file-picker", [{ name: "数学.QST", mimeType: "application/octet-stream", buffer: sample }]);
    await page.waitForFunction(() => tfquiz.linesRead === 1 && tfquiz.wait === "menu", null, { timeout: kDeadlineMs });
    await page.setInputFiles("#file-picker",
      [{ name: "第1回,歴史.QST", mimeType: "application/octet-stream", buffer: kTwoQuestions }]);
    await page.waitForFunction(() => tfquiz.linesRead === 2 && tfquiz.wait === "menu", null, { timeout: kDeadlineMs });
    assert.deepEqual(await page.evaluate(() => tfquiz.renamed), { "第1回,歴史.QST": stored });
    assert.match(await page.textContent("#status"), new RegExp(stored));
    await tapButton(page, "menu", "総合テスト");
    await waitFor(page, "question");
    assertEqualsOneSnapshot(
      await canvasDifferences(page, [renamed.path("question-a.png"), renamed.path("question-b.png")]),
      "first question of the renamed file");
    renamed.remove();
    // Stopped, then the other file from the list of opened files.
    await tapButton(page, "question", "○");
    await tapButton(page, "after-answer", "中止");
    await tapButton(page, "results", "メニューへ");
    await waitFor(page, "menu");
    await page.locator("#opened button", { hasText: "数学.QST" }).tap();
    await page.waitForFunction(() => tfquiz.linesRead === 3 && tfquiz.wait === "menu", null, { timeout: kDeadlineMs });
    await tapButton(page, "menu", "総合テスト");
    await waitFor(page, "question");
    assertEqualsOneSnapshot(
      await canvasDifferences(page, [japanese.path("question-a.png"), japanese.path("question-b.png")]),
      "first question of the Japanese-named file");
    japanese.remove();
    assert.deepEqual(page.errors, []);
  });

  test("a file opened while the prompt is up goes into it", async () => {
    const headless = runHeadless(["key 3", "type PICKED.QST", "key Enter", "key 1", ...snapshotPair("question")],
      { files: { "PICKED.QST": kTwoQuestions } });
    const page = await freshPage("laptop");
    await waitFor(page, "menu");
    await page.keyboard.press("3");
    await waitFor(page, "line");
    await page.setInputFiles("#file-picker", [{ name: "PICKED.QST", mimeType: "application/octet-stream", buffer: kTwoQuestions }]);
    await page.waitForFunction(() => tfquiz.linesRead === 1 && tfquiz.wait === "menu", null, { timeout: kDeadlineMs });
    await page.keyboard.press("1");
    await waitFor(page, "question");
    assertEqualsOneSnapshot(
      await canvasDifferences(page, [headless.path("question-a.png"), headless.path("question-b.png")]), "the picked file");
    headless.remove();
  });

  test("a name pasted into the file prompt, and one typed full width", async () => {
    const headless = runHeadless(["key 3", "type SERVED.QST", "key Enter", "key 1", ...snapshotPair("question")],
      { files: { "SERVED.QST": kTwoQuestions } });
    for (const [how, text] of [["pasted", "SERVED.QST\n"], ["full width", "ＳＥＲＶＥＤ．ＱＳＴ"]]) {
      const page = await freshPage("laptop");
      await waitFor(page, "menu");
      await page.keyboard.press("3");
      await waitFor(page, "line");
      assert.equal(await page.evaluate(() => document.activeElement.id), "keys");
      // The file in place as if opened before.
      await page.evaluate((fileBytes) => Module.FS.writeFile("/files/SERVED.QST", new Uint8Array(fileBytes)),
        [...kTwoQuestions]);
      if (how === "pasted") {
        await page.evaluate((pasted) => {
          const data = new DataTransfer();
          data.setData("text/plain", pasted);
          document.getElementById("keys").dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
        }, text);
      } else {
        const cdp = await page.context().newCDPSession(page);
        await cdp.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
        await cdp.send("Input.insertText", { text });
      }
      await page.keyboard.press("Enter");
      await waitFor(page, "menu");
      await page.keyboard.press("1");
      await waitFor(page, "question");
      assertEqualsOneSnapshot(
        await canvasDifferences(page, [headless.path("question-a.png"), headless.path("question-b.png")]), `a name ${how}`);
      assert.deepEqual(page.errors, []);
    }
    headless.remove();
  });
});

describe("keys as the window takes them", () => {
  test("the input method composes only in a line, drawn at the text cursor", async () => {
    const page = await freshPage("laptop");
    await waitFor(page, "menu");
    // At a single-key wait the keys go where no input method composes.
    const focused = () => page.evaluate(() => ({ id: document.activeElement.id, editable: document.activeElement.isContentEditable || document.activeElement.tagName === "TEXTAREA" }));
    assert.deepEqual(await focused(), { id: "stage", editable: false });
    await page.keyboard.press("3");
    await waitFor(page, "line");
    assert.deepEqual(await focused(), { id: "keys", editable: true });
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Input.imeSetComposition", { text: "すうがく", selectionStart: 4, selectionEnd: 4 });
    await page.waitForFunction(() => tfquiz.composition === "すうがく");
    // The file prompt's cursor: row 25, column 13; four full-width characters, eight cells.
    const { picture, composition } = await page.evaluate(() => {
      const rect = (id) => {
        const box = document.getElementById(id).getBoundingClientRect();
        return { left: box.left, top: box.top, width: box.width, height: box.height };
      };
      return { picture: rect("picture"), composition: rect("composition") };
    });
    const cell = picture.width / 80;
    const near = (a, b) => Math.abs(a - b) < 0.5;
    assert.ok(near(composition.left, picture.left + 12 * cell), `composition at x ${composition.left}`);
    assert.ok(near(composition.top, picture.top + 24 * (picture.height / 25)), `composition at y ${composition.top}`);
    assert.ok(near(composition.height, picture.height / 25), `composition ${composition.height} high`);
    assert.ok(near(composition.width, 8 * cell), `composition ${composition.width} wide`);
    assert.equal(await page.isVisible("#composition"), true);
    await cdp.send("Input.insertText", { text: "数学" });
    await page.waitForFunction(() => tfquiz.composition === "");
    assert.equal(await page.isVisible("#composition"), false);
    await page.keyboard.press("Enter");
    await waitFor(page, "menu");
    assert.deepEqual(await focused(), { id: "stage", editable: false });
  });

  test("an e in the pause after an answer stops the test; a click on the help keeps the keys", async () => {
    const page = await freshPage("laptop");
    await waitFor(page, "menu");
    // The help opened: its summary has the focus, yet a digit is the program's.
    await page.click("#help summary");
    await page.keyboard.press("1");
    await waitFor(page, "question");
    await page.click("#help p");
    await page.keyboard.press("1");
    await waitFor(page, "after-answer");
    await page.keyboard.press("Escape");
    await tapOrClickBack(page);
    await page.keyboard.press("1");
    await waitFor(page, "question");
    await page.keyboard.press("2");
    await waitFor(page, "after-answer");
    await page.keyboard.press("e");
    await waitFor(page, "results");
  });

  test("the file picker is reached with Tab", async () => {
    const page = await freshPage("laptop");
    await waitFor(page, "menu");
    let reached = false;
    for (let presses = 0; presses < 12 && !reached; presses++) {
      await page.keyboard.press("Tab");
      reached = await page.evaluate(() => document.activeElement.id === "file-picker");
    }
    assert.ok(reached, "no Tab reaches the file picker");
  });
});

describe("the end and the beginning", () => {
  test("the quit shows the program's last screen, and もう一度 starts it again", async () => {
    const headless = runHeadless(snapshotPair("title"));
    const page = await freshPage("upright phone");
    await tapButton(page, "menu", "終了");
    await waitFor(page, "ended");
    // The program cleared its screen before it ended: no menu is left on the page.
    const shown = await page.evaluate(() => {
      const picture = document.getElementById("picture");
      const data = picture.getContext("2d").getImageData(0, 0, picture.width, picture.height).data;
      const colours = new Set();
      for (let at = 0; at < data.length; at += 4) colours.add((data[at] << 16) | (data[at + 1] << 8) | data[at + 2]);
      return [...colours];
    });
    assert.equal(shown.length, 1, `the last screen has ${shown.length} colours`);
    assert.match(await page.textContent("#status"), /終わりました/);
    await page.locator("#again").tap();
    await waitFor(page, "menu");
    assert.equal(await page.evaluate(() => tfquiz.runs), 2);
    assertEqualsOneSnapshot(await canvasDifferences(page, [headless.path("title-a.png"), headless.path("title-b.png")]),
      "the title of the second run");
    headless.remove();
    assert.deepEqual(page.errors, []);
  });

  test("a progress line while the page loads", async () => {
    let release;
    const slow = await serveSite({}, { held: { "tfquiz.data": new Promise((done) => (release = done)) } });
    const context = await deviceContext("laptop");
    const page = await context.newPage();
    await page.goto(slow.url);
    assert.match(await page.textContent("#status"), /読み込み中/);
    release();
    await waitFor(page, "menu");
    assert.doesNotMatch(await page.textContent("#status"), /読み込み中/);
    await page.close();
    slow.close();
  });

  test("a missing part says so on the page; the icon is found", async () => {
    for (const part of ["tfquiz.wasm", "tfquiz.data", "tfquiz.js"]) {
      const broken = await serveSite({}, { missing: [part] });
      const page = await (await deviceContext("laptop")).newPage();
      try {
        const notFound = [];
        page.on("response", (response) => {
          if (response.status() === 404) notFound.push(new URL(response.url()).pathname);
        });
        await page.goto(broken.url);
        await page.waitForFunction(() => /読み込めませんでした/.test(document.getElementById("status").textContent), null,
          { timeout: kDeadlineMs });
        // The icon and every other part are there.
        assert.deepEqual([...new Set(notFound)], ["/" + part], `with ${part} missing`);
      } finally {
        await page.close();
        broken.close();
      }
    }
  });
});

describe("sound", () => {
  // Suspended as a phone does on an interruption, which the page reports as the
  // browser's doing; or by the page itself once the beeper has been quiet for a while,
  // which it reports as idle. Either way the next key's tune sounds whole, each note in
  // its place, and the page rests the audio again once the tune is over.
  const kSuspensions = [
    ["by the browser", "suspended", (page) => page.evaluate(() => tfquiz.audioContext.suspend())],
    ["by the page once quiet", "idle", () => {}],
  ];
  for (const [by, reported, suspend] of kSuspensions) {
    test(`an audio context suspended ${by} and resumed by a key loses no note of its tune`, async () => {
      // The tune of a right answer (the first question's answer is ○).
      const headless = runHeadless(["key 1", "sound", "key 1", "sound"]);
      const dumps = headless.dumps.filter((dump) => dump.name === "sound");
      // Each dump holds the notes queued since the one before.
      const tune = dumps[1].lines.map((line) => line.split(" ").map(Number));
      headless.remove();
      const page = await freshPage("laptop");
      await waitFor(page, "menu");
      await page.click("#screen");
      await page.waitForFunction(() => ["running", "idle"].includes(tfquiz.audio), null, { timeout: kDeadlineMs });
      await page.keyboard.press("1");
      await waitFor(page, "question");
      await suspend(page);
      await page.waitForFunction((expected) => tfquiz.audioContext.state === "suspended" && tfquiz.audio === expected,
        reported, { timeout: kDeadlineMs });
      const before = await page.evaluate(() => tfquiz.scheduled.length);
      await page.keyboard.press("1");
      await waitFor(page, "after-answer");
      await page.waitForFunction((count) => tfquiz.scheduled.length >= count, before + tune.length, { timeout: kDeadlineMs })
        .catch(() => {});
      const scheduled = (await page.evaluate(() => tfquiz.scheduled)).slice(before);
      assert.equal(scheduled.length, tune.length, `scheduled ${JSON.stringify(scheduled)} for ${JSON.stringify(tune)}`);
      scheduled.forEach(([begin, end, frequency], index) => {
        const [start, expectedFrequency, sounding] = tune[index];
        assert.equal(frequency.toFixed(1), expectedFrequency.toFixed(1), `note ${index}: frequency`);
        assert.ok(Math.abs(end - begin - sounding) < 2e-4, `note ${index}: sounds ${end - begin}, not ${sounding}`);
        // In its place after the first note, as on the machine's timeline.
        assert.ok(Math.abs(begin - scheduled[0][0] - (start - tune[0][0])) < 2e-4, `note ${index}: start`);
      });
      // The tune lasts 1.5 s: it is playing still.
      assert.deepEqual(await page.evaluate(() => [tfquiz.audioContext.state, tfquiz.audio]), ["running", "running"]);
      await page.waitForFunction(() => tfquiz.audioContext.state === "suspended" && tfquiz.audio === "idle", null,
        { timeout: kDeadlineMs });
      assert.deepEqual(page.errors, []);
    });
  }
});
