// The blink done by the page: the cursor and blinking text change their look on the
// page's own timer by the machine's rule, the program asleep meanwhile, and each look
// on the screen (the page's screenshot of its desynchronized canvas) as the harness
// draws that phase.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, describe, test } from "node:test";
import { launchBrowser, nextKeyWait, openPage, pressKeys, runHeadless, serveSite } from "./support.mjs";

const kDeadlineMs = 30000;
// The machine's blink: blinking text shown for 1.275 s of each 1.7 s, the cursor for
// 0.425 s of each 0.85 s, from the machine clock's 0; every edge of either falls on a
// multiple of 0.425 s.
function phaseAt(seconds) {
  const ms = Math.round(seconds * 1e6) / 1e3;
  return { cursor: ms % 850 < 425, text: ms % 1700 < 1275 };
}
const kEdgeMs = 425;
// A change of look comes on the page's timer after its edge, not before and not much
// later (headless Chromium's timers keep to a few milliseconds unless the machine is
// very busy).
const kLatestMs = 200;

// Where the program waits with the cursor blinking, the keys that bring it there on the
// page and in the harness; at the file prompt the typed name blinks too.
const kWaits = [
  { what: "the menu", keys: [], script: [] },
  { what: "the file prompt, its typed text blinking", keys: ["3", "a", "b"], script: ["key 3", "type ab"] },
];
// Three moments of the harness, away from the edges, that show every look the blink
// has: all shown, the cursor hidden, both hidden. (Blinking text is hidden only while
// the cursor is.)
const kLookScript = (name) => [
  "wait 0.2", "screen", `snapshot ${name}-0.png`,
  "wait 0.5", "screen", `snapshot ${name}-1.png`,
  "wait 0.9", "screen", `snapshot ${name}-2.png`,
];

let site, browser;
before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser.close();
  site.close();
});

async function pageAt(wait) {
  const page = await openPage(browser.context, site.url);
  // At 640 CSS pixels across the picture is the canvas, pixel for pixel.
  await page.setViewportSize({ width: 640, height: 900 });
  await pressKeys(page, wait.keys);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const box = await page.evaluate(() => document.getElementById("picture").getBoundingClientRect().toJSON());
  assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, 640, 400], "the picture is not 640 x 400 at the top left");
  return page;
}

// How many pixels of the picture differ from the harness's snapshot while the page
// shows the look wanted: a screenshot taken while the look changed (on a busy machine
// the capture may see the next look) is taken again at that look's next turn, up to the
// deadline; a look drawn wrong differs every time.
async function differencesInLook(page, wanted, snapshot) {
  const giveUp = Date.now() + kDeadlineMs;
  for (;;) {
    await page.waitForFunction(([cursor, text]) => tfquiz.cursorShown === cursor && tfquiz.blinkingTextShown === text,
      [wanted.cursor, wanted.text], { timeout: kDeadlineMs });
    const changes = await page.evaluate(() => tfquiz.blinks.length);
    const shot = await page.screenshot({ clip: { x: 0, y: 0, width: 640, height: 400 } });
    const differing = await pngDifferences(page, shot, snapshot);
    const settled = (await page.evaluate(() => tfquiz.blinks.length)) === changes;
    if (differing === 0 || Date.now() >= giveUp) return differing;
    if (settled) {
      // Taken again only once the look has turned and come back.
      await page.waitForFunction((seen) => tfquiz.blinks.length > seen, changes, { timeout: kDeadlineMs });
    }
  }
}

// How many pixels of two PNG images of 640 x 400 differ.
function pngDifferences(page, a, b) {
  return page.evaluate(async ([a, b]) => {
    const pixels = async (png) => {
      // Decoded from memory: the page's Content-Security-Policy loads no data: URL.
      const bytes = Uint8Array.from(atob(png), (character) => character.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const context = new OffscreenCanvas(640, 400).getContext("2d");
      context.drawImage(image, 0, 0);
      return image.width === 640 && image.height === 400 ? context.getImageData(0, 0, 640, 400).data : null;
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    if (!x || !y) return 640 * 400;
    let differing = 0;
    for (let at = 0; at < x.length; at += 4) {
      if (x[at] !== y[at] || x[at + 1] !== y[at + 1] || x[at + 2] !== y[at + 2]) differing++;
    }
    return differing;
  }, [a.toString("base64"), b.toString("base64")]);
}

describe("the blink, done by the page", () => {
  for (const wait of kWaits) {
    test(`${wait.what}: each look on the screen is the harness's picture of its phase`, async () => {
      const headless = runHeadless([...wait.script, ...kLookScript("look")]);
      const page = await pageAt(wait);
      const times = headless.dumps.filter((dump) => dump.name === "screen").map((dump) => dump.time);
      assert.equal(times.length, 3);
      for (const [index, time] of times.entries()) {
        const wanted = phaseAt(time);
        const differing = await differencesInLook(page, wanted, readFileSync(headless.path(`look-${index}.png`)));
        assert.equal(differing, 0,
          `${wait.what}, cursor ${wanted.cursor ? "shown" : "hidden"}, blinking text ${wanted.text ? "shown" : "hidden"} ` +
          `(the harness at ${time} s): ${differing} pixels differ`);
      }
      headless.remove();
      assert.deepEqual(page.errors, []);
    });

    test(`${wait.what}: the looks change at the blink's edges, the program asleep`, async () => {
      const page = await pageAt(wait);
      const [wakes, seen] = await page.evaluate(() => [tfquiz.programWakes, tfquiz.blinks.length]);
      // Four edges: the cursor shown and hidden twice, the text's edges among them.
      await page.waitForFunction((seen) => tfquiz.blinks.length >= seen + 4, seen, { timeout: kDeadlineMs });
      const [wakesAfter, changes] = await page.evaluate(() => [tfquiz.programWakes, tfquiz.blinks]);
      assert.equal(wakesAfter, wakes, "the program woke during the blink");
      for (const [seconds, cursor, text] of changes.slice(seen)) {
        const late = (Math.round(seconds * 1e6) / 1e3) % kEdgeMs;
        assert.ok(late < kLatestMs, `a change ${late} ms after an edge, at ${seconds} s`);
        assert.deepEqual({ cursor, text }, phaseAt(seconds), `the look shown at ${seconds} s`);
      }
      assert.deepEqual(page.errors, []);
    });
  }
});
