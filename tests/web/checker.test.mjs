// The program's question-file checker on the page, in Debian's headless Chromium: an
// opened file's findings listed with their question numbers and lines, a UTF-8 file with line
// feeds alone named as such and converted only when asked, after which it plays as the
// Shift-JIS original does in the native harness.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import {
  canvasDifferences, launchBrowser, nextKeyWait, openPage, pressKeys, runHeadless, serveSite, snapshotPair,
} from "./support.mjs";

const kDeadlineMs = 30000;

// 月は砂でできている。,2 and 水は水素と酸素でできている。,1 in Shift-JIS, by hand, CR LF.
const kShiftJis = Buffer.concat([
  Buffer.from([0x8c, 0x8e, 0x82, 0xcd, 0x8d, 0xbb, 0x82, 0xc5, 0x82, 0xc5, 0x82, 0xab, 0x82, 0xc4, 0x82, 0xa2, 0x82, 0xe9, 0x81, 0x42]),
  Buffer.from(",2\r\n"),
  Buffer.from([0x90, 0x85, 0x82, 0xcd, 0x90, 0x85, 0x91, 0x66, 0x82, 0xc6, 0x8e, 0x5f, 0x91, 0x66, 0x82, 0xc5, 0x82, 0xc5, 0x82, 0xab, 0x82, 0xc4, 0x82, 0xa2, 0x82, 0xe9, 0x81, 0x42]),
  Buffer.from(",1\r\n"),
]);
// The same as a UTF-8 editor saves it.
const kUtf8 = Buffer.from("月は砂でできている。,2\n水は水素と酸素でできている。,1\n", "utf8");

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

async function openWithPicker(page, name, bytes) {
  await nextKeyWait(page, 0);
  await page.setInputFiles("#file-picker", { name, mimeType: "application/octet-stream", buffer: bytes });
  const entry = `#checker .checked-file[data-name="${name}"]`;
  await page.waitForSelector(entry, { timeout: kDeadlineMs });
  return entry;
}

const texts = (page, selector) => page.$$eval(selector, (items) => items.map((item) => item.textContent));

describe("the checker on the page", () => {
  test("converts a UTF-8 file with line feeds alone when asked; it then plays as the Shift-JIS original", async () => {
    const headless = runHeadless(["key 3", "type utf8.qst", "key Enter", "key 1", ...snapshotPair("question")],
      { files: { "UTF8.QST": kShiftJis } });
    const page = await openPage(browser.context, site.url);
    const entry = await openWithPicker(page, "UTF8.QST", kUtf8);
    assert.equal((await texts(page, `${entry} .utf8`)).length, 1, "named as UTF-8");
    assert.equal((await texts(page, `${entry} .line-feeds`)).length, 1, "named as LF alone");
    // Nothing is changed before the user asks.
    assert.deepEqual(Buffer.from(await page.evaluate(() => [...Module.FS.readFile("/files/UTF8.QST")])), kUtf8);
    await page.click(`${entry} .utf8 button`);
    await page.click(`${entry} .line-feeds button`);
    assert.deepEqual(Buffer.from(await page.evaluate(() => [...Module.FS.readFile("/files/UTF8.QST")])), kShiftJis);
    assert.deepEqual(await texts(page, `${entry} .unconvertible`), []);
    assert.equal(await page.getAttribute(`${entry} a[download]`, "download"), "UTF8.QST");
    await page.click("#screen");  // back to the program, as a user would
    await pressKeys(page, ["3", ..."utf8.qst", "Enter", "1"]);
    const differences = await canvasDifferences(page, [headless.path("question-a.png"), headless.path("question-b.png")]);
    assert.ok(Math.min(...differences) === 0, `the first question differs from the original's by ${differences} pixels`);
    headless.remove();
    assert.deepEqual(page.errors, []);
  });

  test("converts a file that the page stored under another name where the page stored it", async () => {
    const page = await openPage(browser.context, site.url);
    const name = "月と水,第1回.QST";  // a comma would end the name at the file prompt: stored renamed
    const entry = await openWithPicker(page, name, kUtf8);
    await page.waitForFunction((original) => original in tfquiz.renamed, name, { timeout: kDeadlineMs });
    const stored = await page.evaluate((original) => tfquiz.renamed[original], name);
    assert.ok(stored && stored !== name, `stored under another name, not ${stored}`);
    await page.click(`${entry} .utf8 button`);
    await page.click(`${entry} .line-feeds button`);
    assert.deepEqual(Buffer.from(await page.evaluate((at) => [...Module.FS.readFile(at)], "/files/" + stored)), kShiftJis);
    assert.equal(await page.evaluate((at) => Module.FS.analyzePath(at).exists, "/files/" + name), false,
      "a second file under the browser's name");
    assert.deepEqual(page.errors, []);
  });

  test("lists each finding with its question number and line, in Japanese and English", async () => {
    const page = await openPage(browser.context, site.url);
    // The second answer on a line of its own (line 3): a text may span lines.
    const entry = await openWithPicker(page, "ODD.QST", Buffer.from("a,3\r\n\"b\r\nc\",\r\n"));
    const findings = await texts(page, `${entry} .finding`);
    assert.equal(findings.length, 2);
    assert.match(findings[0], /^問題 1、1 行目: 解答が 3 です/);
    assert.match(findings[0], /\(question 1, line 1: the answer is 3;/);
    assert.match(findings[1], /^問題 2、3 行目: 解答が空なので/);
    assert.match(findings[1], /\(question 2, line 3: the answer field is empty/);
    // What stops the loading, with the line where the field would begin.
    const failing = await openWithPicker(page, "SPACES.QST", Buffer.from("a,1\r\n  "));
    assert.deepEqual((await texts(page, `${failing} .failure`)).map((text) => text.replace(/（.*/, "")),
      ["2 行目: エラー 62: ファイルの終わりを越えて読もうとしました"]);
    assert.deepEqual(await texts(page, `${entry} .utf8, ${entry} .line-feeds`), []);
  });

  test("names the characters that Shift-JIS has no form for, with their lines", async () => {
    const page = await openPage(browser.context, site.url);
    const entry = await openWithPicker(page, "CAFE.QST", Buffer.from("a,1\r\ncafé,2\r\n", "utf8"));
    await page.click(`${entry} .utf8 button`);
    const missing = await texts(page, `${entry} .unconvertible`);
    assert.equal(missing.length, 1);
    assert.match(missing[0], /^2 行目の「é」\(U\+00E9\)/);
    // ？ in its place: 0x81 0x48.
    assert.deepEqual(Buffer.from(await page.evaluate(() => [...Module.FS.readFile("/files/CAFE.QST")])),
      Buffer.from([...Buffer.from("a,1\r\ncaf"), 0x81, 0x48, ...Buffer.from(",2\r\n")]));
  });

  test("offers nothing for a Shift-JIS file with CR LF", async () => {
    const page = await openPage(browser.context, site.url);
    const entry = await openWithPicker(page, "GOOD.QST", kShiftJis);
    assert.deepEqual(await texts(page, `${entry} li`), []);
    assert.match(await page.textContent(`${entry} p`), /2 問/);
  });
});
