// The program in a web page, in Debian's headless Chromium: its pictures equal the
// native headless harness's snapshots at the same moments, keys play a whole test,
// a dropped file is found from the menu, and the notes it schedules are the harness's.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import {
  canvasDifferences, launchBrowser, nextKeyWait, openPage, pressKeys, runHeadless, serveSite,
  snapshotPair,
} from "./support.mjs";

// The Shift-JIS bytes of a small question file, written out by hand.
const kTwoQuestions = Buffer.concat([
  Buffer.from([0x8c, 0x8e, 0x82, 0xcd, 0x8d, 0xbb, 0x82, 0xc5, 0x82, 0xc5, 0x82, 0xab, 0x82, 0xc4, 0x82, 0xa2, 0x82, 0xe9, 0x81, 0x42]),
  Buffer.from(",2\r\n"),
  Buffer.from([0x90, 0x85, 0x82, 0xcd, 0x90, 0x85, 0x91, 0x66, 0x82, 0xc6, 0x8e, 0x5f, 0x91, 0x66, 0x82, 0xc5, 0x82, 0xc5, 0x82, 0xab, 0x82, 0xc4, 0x82, 0xa2, 0x82, 0xe9, 0x81, 0x42]),
  Buffer.from(",1\r\n"),
]);

let site;
let browser;
before(async () => {
  site = await serveSite({ "SERVED.QST": kTwoQuestions });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  site?.close();
});

function assertEqualsOneSnapshot(differences, what) {
  assert.ok(Math.min(...differences) === 0, `${what}: the canvas differs from both snapshots by ${differences} pixels`);
}

describe("the page", () => {
  test("shows the title as the harness does, and a question after key 1", async () => {
    const headless = runHeadless([...snapshotPair("title"), "key 1", ...snapshotPair("question")]);
    const page = await openPage(browser.context, site.url);
    await nextKeyWait(page, 0);
    assertEqualsOneSnapshot(
      await canvasDifferences(page, [headless.path("title-a.png"), headless.path("title-b.png")]), "title");
    await pressKeys(page, ["1"]);
    assertEqualsOneSnapshot(
      await canvasDifferences(page, [headless.path("question-a.png"), headless.path("question-b.png")]),
      "first question");
    assert.deepEqual(page.errors, []);
    headless.remove();
  });

  test("plays a full test of ?file=NAME to the results, back to the menu and quits", async () => {
    // The served file as if named by /D; one wrong answer, one right, each pause after
    // an answer ended by a key, then the results and the menu.
    const answers = ["1", "Space", "1", "Space"];
    const headless = runHeadless(
      ["key 1", ...snapshotPair("question"), ...answers.map((key) => `key ${key}`), ...snapshotPair("results"),
       "key Space", ...snapshotPair("menu")],
      { files: { "SERVED.QST": kTwoQuestions }, args: ["/DSERVED.QST"] });
    const page = await openPage(browser.context, site.url + "?file=SERVED.QST");
    let used = await pressKeys(page, ["1"]);
    assertEqualsOneSnapshot(
      await canvasDifferences(page, [headless.path("question-a.png"), headless.path("question-b.png")]),
      "first question of the served file");
    used = await pressKeys(page, answers.map((key) => (key === "Space" ? " " : key)), used);
    assertEqualsOneSnapshot(
      await canvasDifferences(page, [headless.path("results-a.png"), headless.path("results-b.png")]), "results");
    used = await pressKeys(page, [" "], used);
    assertEqualsOneSnapshot(
      await canvasDifferences(page, [headless.path("menu-a.png"), headless.path("menu-b.png")]), "menu again");
    headless.remove();
    // The quit choice ends the program as a window's would, and the page says so.
    await nextKeyWait(page, used);
    await page.keyboard.press("4");
    await page.waitForFunction(() => tfquiz.ended !== null, null, { timeout: 30000 });
    assert.deepEqual(await page.evaluate(() => tfquiz.ended), { exitStatus: 0, message: "" });
    assert.match(await page.textContent("#status"), /ended/);
  });

  test("finds a dropped file named through the input method from menu key 3", async () => {
    const name = "数学.QST";
    const headless = runHeadless(
      ["key 3", "type 数学.QST", "key Enter", "key 1", ...snapshotPair("question")], { files: { [name]: kTwoQuestions } });
    const page = await openPage(browser.context, site.url);
    await nextKeyWait(page, 0);
    await page.evaluate(([fileName, bytes]) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], fileName));
      document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, [name, [...kTwoQuestions]]);
    await page.waitForFunction((fileName) => tfquiz.files.includes(fileName), name);
    let used = await pressKeys(page, ["3"]);
    // The kanji through a composition, as an input method sends them; the rest as keys.
    const cdp = await browser.context.newCDPSession(page);
    await cdp.send("Input.imeSetComposition", { text: "すうがく", selectionStart: 4, selectionEnd: 4 });
    await cdp.send("Input.insertText", { text: "数学" });
    for (const key of [".", "Q", "S", "T"]) await page.keyboard.press(key);
    await pressKeys(page, ["Enter", "1"], used);
    assertEqualsOneSnapshot(
      await canvasDifferences(page, [headless.path("question-a.png"), headless.path("question-b.png")]),
      "first question of the dropped file");
    headless.remove();
  });

  test("refuses ?file= names that name no file, in words, and runs on", async () => {
    const cases = [
      ["?file=.", /「\.」 names a directory/],
      ["?file=..", /「\.\.」 names a directory/],
      ["?file=", /without a name/],
      ["?file=a/b", /is a path/],
      ["?file=a%3Fb", /holds : \? or #/],
      ["?file=a%0Ab", /holds a control character/],
    ];
    for (const [query, said] of cases) {
      const page = await openPage(browser.context, site.url + query);
      await nextKeyWait(page, 0);
      assert.match(await page.textContent("#status"), said, query);
      assert.deepEqual(page.errors, [], query);
    }
  });

  test("refuses dropped names that name no file, in words; a file dropped again is held once", async () => {
    const page = await openPage(browser.context, site.url);
    await nextKeyWait(page, 0);
    const drop = (fileName, bytes) =>
      page.evaluate(([name, content]) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(content)], name));
        document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, [fileName, [...bytes]]);
    for (const [name, said] of [["", /without a name/], ["..", /names a directory/], ["a\\b", /is a path/],
      ["A\u0001B.QST", /holds a control character/]]) {
      await drop(name, kTwoQuestions);
      await page.waitForFunction((pattern) => new RegExp(pattern).test(document.getElementById("status").textContent),
        said.source);
    }
    await drop("AGAIN.QST", Buffer.from("x,1\r\n"));
    await page.waitForFunction(() => tfquiz.files.includes("AGAIN.QST"));
    await drop("AGAIN.QST", kTwoQuestions);
    await page.waitForFunction(() => /AGAIN\.QST/.test(document.getElementById("status").textContent));
    // The program's directory holds the new contents, once.
    await page.waitForFunction((size) => Module.FS.stat("/files/AGAIN.QST").size === size, kTwoQuestions.length);
    assert.deepEqual(await page.evaluate(() => tfquiz.files.filter((name) => name === "AGAIN.QST").length), 1);
    assert.deepEqual(page.errors, []);
  });

  test("finds a file from the picker from menu key 3", async () => {
    const headless = runHeadless(["key 3", "type picked.qst", "key Enter", "key 1", ...snapshotPair("question")],
      { files: { "PICKED.QST": kTwoQuestions } });
    const page = await openPage(browser.context, site.url);
    await nextKeyWait(page, 0);
    await page.setInputFiles("#file-picker", { name: "PICKED.QST", mimeType: "application/octet-stream", buffer: kTwoQuestions });
    await page.waitForFunction(() => tfquiz.files.includes("PICKED.QST"));
    assert.match(await page.textContent("#status"), /PICKED\.QST/);
    await pressKeys(page, ["3", ..."picked.qst", "Enter", "1"]);
    assertEqualsOneSnapshot(
      await canvasDifferences(page, [headless.path("question-a.png"), headless.path("question-b.png")]),
      "first question of the picked file");
    headless.remove();
  });

  test("schedules the notes of the harness's sound dump", async () => {
    // The title's closing sweep, then the tunes of a right and of a wrong answer, whose
    // notes sound for less than their length.
    const headless = runHeadless(["key 1", "key 1", "key Space", "key 2", "sound"]);
    const expected = headless.dumps.filter((dump) => dump.name === "sound").flatMap((dump) => dump.lines);
    headless.remove();
    const page = await openPage(browser.context, site.url);
    await pressKeys(page, ["1", "1", " ", "2"]);
    const notes = await page.evaluate(() => tfquiz.notes);
    assert.equal(notes.length, expected.length);
    // Start times from the first note of each run of notes played back to back: a run
    // begins when the program asks, in real time in the page.
    let runStartPage = 0;
    let runStartHeadless = 0;
    let previousEndPage = -1;
    let previousEndHeadless = -1;
    notes.forEach(([start, frequency, sounding, length], index) => {
      const [hStart, hFrequency, hSounding, hLength] = expected[index].split(" ").map(Number);
      if (Math.abs(start - previousEndPage) > 1e-9 || Math.abs(hStart - previousEndHeadless) > 2e-4) {
        runStartPage = start;
        runStartHeadless = hStart;
      }
      previousEndPage = start + length;
      previousEndHeadless = hStart + hLength;
      assert.equal(frequency.toFixed(1), hFrequency.toFixed(1), `note ${index}: frequency`);
      assert.equal(sounding.toFixed(4), hSounding.toFixed(4), `note ${index}: sounding time`);
      assert.equal(length.toFixed(4), hLength.toFixed(4), `note ${index}: length`);
      assert.ok(Math.abs(start - runStartPage - (hStart - runStartHeadless)) < 2e-4, `note ${index}: start`);
    });
  });

  test("asks for a click or a key for sound until one comes", async () => {
    const page = await openPage(browser.context, site.url);
    await nextKeyWait(page, 0);
    assert.equal(await page.isVisible("#sound-notice"), true);
    assert.match(await page.textContent("#sound-notice"), /click or press a key for sound/i);
    await page.click("#screen");
    // Running, or at rest already once quiet (suspended by the page, not by the browser).
    await page.waitForFunction(() => ["running", "idle"].includes(tfquiz.audio), null, { timeout: 30000 });
    assert.equal(await page.isVisible("#sound-notice"), false);
  });
});
