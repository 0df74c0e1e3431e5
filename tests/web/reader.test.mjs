// The page for a screen reader, in Debian's headless Chromium: its accessibility tree
// holds the text screen's rows, as the native harness's screen dumps have them, at the
// question, the judgement and the results, in a polite live region out of sight; and
// every control of the page has a name.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { launchBrowser, openPage, runHeadless, serveSite } from "./support.mjs";

const kDeadlineMs = 30000;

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

// Chromium's accessibility tree, as a screen reader gets it.
async function accessibilityTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  await cdp.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  return { nodes, byId };
}
const property = (node, name) => node.properties?.find((entry) => entry.name === name)?.value.value;

// The rows' texts under the live region, in the tree's order, blank rows left out.
async function mirroredRows(page) {
  const { nodes, byId } = await accessibilityTree(page);
  const region = nodes.find((node) => !node.ignored && property(node, "live") === "polite" &&
    node.name?.value === "画面の文字 (screen text)");
  assert.ok(region, "no polite live region for the screen's text in the accessibility tree");
  const rows = [];
  const walk = (node) => {
    if (node.role?.value === "StaticText") rows.push(node.name.value);
    for (const child of node.childIds || []) if (byId.has(child)) walk(byId.get(child));
  };
  walk(region);
  return rows.map((row) => row.trim()).filter((row) => row !== "");
}

const dumpedRows = (dump) => dump.lines.map((line) => line.trim()).filter((line) => line !== "");

describe("the screen's text for screen readers", () => {
  test("holds the question, the judgement and the results as they show", async () => {
    // [the harness's key, the page's, the wait it leads to]
    const steps = [["1", "1", "question"], ["1", "1", "after-answer"], ["Esc", "Escape", "results"]];
    const { dumps, remove } = runHeadless(steps.flatMap(([key]) => [`key ${key}`, "screen"]));
    remove();
    assert.equal(dumps.length, steps.length);
    const page = await openPage(browser.context, site.url);
    await page.waitForFunction(() => tfquiz.wait === "menu", null, { timeout: kDeadlineMs });
    for (const [at, [, key, wait]] of steps.entries()) {
      await page.keyboard.press(key);
      const expected = dumpedRows(dumps[at]);
      await page.waitForFunction(([w, last]) => tfquiz.wait === w &&
        document.getElementById("screen-text").textContent.includes(last), [wait, expected.at(-1)], { timeout: kDeadlineMs });
      assert.deepEqual(await mirroredRows(page), expected, `the screen's text at ${wait}`);
    }
    // Out of sight: no room on the page.
    const box = await page.locator("#screen-text").boundingBox();
    assert.ok(box && box.width <= 1 && box.height <= 1, `the mirror takes ${JSON.stringify(box)}`);
    assert.deepEqual(page.errors, []);
  });

  test("Tab at the menu goes through the page's controls in the order they stand", async () => {
    const page = await openPage(browser.context, site.url);
    await page.waitForFunction(() => tfquiz.wait === "menu", null, { timeout: kDeadlineMs });
    await page.setInputFiles("#file-picker", { name: "A.QST", mimeType: "application/octet-stream", buffer: Buffer.from("a,1\r\n") });
    await page.waitForFunction(() => tfquiz.linesRead === 1 && tfquiz.wait === "menu", null, { timeout: kDeadlineMs });
    // The program's text field, the file picker, the share button, the page's other
    // buttons, each opened file with its ✕, the help.
    const expected = ["#keys", "#file-picker", "#share", "#fullscreen", "#mute", "#touch-toggle", "#english-toggle",
      '#opened button[data-name="A.QST"]', '#opened button[data-remove="A.QST"]', "#help summary"];
    const reached = [];
    for (const selector of expected) {
      await page.keyboard.press("Tab");
      reached.push(await page.evaluate((wanted) => document.activeElement.matches(wanted) ? wanted :
        document.activeElement.outerHTML.slice(0, 60), selector));
    }
    assert.deepEqual(reached, expected);
  });

  test("every control the page shows has a name", async () => {
    const page = await openPage(browser.context, site.url);
    await page.waitForFunction(() => tfquiz.wait === "menu", null, { timeout: kDeadlineMs });
    const { nodes } = await accessibilityTree(page);
    const controls = nodes.filter((node) => !node.ignored &&
      ["button", "textbox", "checkbox", "link", "canvas", "combobox"].includes(node.role?.value));
    assert.ok(controls.length > 0);
    const unnamed = controls.filter((node) => !node.name?.value?.trim()).map((node) => node.role.value);
    assert.deepEqual(unnamed, []);
  });
});
