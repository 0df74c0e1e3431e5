// The page's blink (web/blink.js) on its own, outside the browser: after any frame and
// any turn of its timer, the picture it keeps for the canvas holds each row as the
// latest frame has it in the phase of the moment, and what it drew covers every row it
// changed.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import vm from "node:vm";
import { sourceDir } from "./support.mjs";

// A picture of 2 x 6 pixels; a row is 8 bytes, every byte of it one value.
const kWidth = 2;
const kRows = 6;
const kRowBytes = kWidth * 4;

function loadBlink() {
  const clock = { ms: 0, timer: null };
  const context = vm.createContext({
    window: {},
    setTimeout: (run, ms) => (clock.timer = { run, at: clock.ms + ms }),
    clearTimeout: () => (clock.timer = null),
  });
  vm.runInContext(readFileSync(join(sourceDir, "web/blink.js"), "utf8"), context);
  const image = { width: kWidth, height: kRows, data: new Uint8ClampedArray(kWidth * kRows * 4) };
  const canvas = new Uint8ClampedArray(image.data.length);  // what draw() put there
  const shown = [];
  const blink = context.window.tfquizBlink({
    image,
    machineNowMs: () => clock.ms,
    draw: (first, end) => canvas.set(image.data.subarray(first * kRowBytes, end * kRowBytes), first * kRowBytes),
    report: (cursor, text) => shown.push({ cursor, text }),
  });
  // Lets the time pass, turning the timer as the browser would.
  const advance = (ms) => {
    const until = clock.ms + ms;
    while (clock.timer && clock.timer.at <= until) {
      const { run, at } = clock.timer;
      clock.ms = at;
      clock.timer = null;
      run();
    }
    clock.ms = until;
  };
  return { blink, image, canvas, advance, shown };
}

// A frame as the program hands it: rows of values (base all shown), the rows a look
// changes and those rows in looks 1 (text hidden), 2 (cursor hidden) and 3 (both).
function frame(base, looks) {
  const rgba = new Uint8Array(kRows * kRowBytes);
  base.forEach((value, row) => rgba.fill(value, row * kRowBytes, (row + 1) * kRowBytes));
  const mask = new Uint8Array(kRows);
  const rows = Object.keys(looks).map(Number).sort((a, b) => a - b);
  for (const row of rows) mask[row] = 1;
  const packed = new Uint8Array(3 * rows.length * kRowBytes);
  for (let look = 1; look <= 3; ++look) {
    rows.forEach((row, k) => packed.fill(looks[row][look - 1], ((look - 1) * rows.length + k) * kRowBytes,
      ((look - 1) * rows.length + k + 1) * kRowBytes));
  }
  return { rgba, mask, packed, base, looks };
}

function rowsOf(data) {
  return Array.from({ length: kRows }, (_, row) => data[row * kRowBytes]);
}

// The rows expected at machine time ms: by the machine's rule, blinking text hidden for
// the last quarter of each 1.7 s, the cursor for the second half of each 0.85 s.
function expected(shownFrame, ms, textBlinks, cursorBlinks) {
  const look = (textBlinks && ms % 1700 >= 1275 ? 1 : 0) | (cursorBlinks && ms % 850 >= 425 ? 2 : 0);
  return shownFrame.base.map((value, row) => (look && row in shownFrame.looks ? shownFrame.looks[row][look - 1] : value));
}

const kMenu = frame([1, 1, 1, 1, 5, 1], { 4: [5, 6, 6] });  // the cursor's row 4 blinks
// The cursor moved to row 1; row 4 has what it had with the cursor shown.
const kMoved = frame([1, 5, 1, 1, 5, 1], { 1: [5, 7, 7] });
const kTextAndCursor = frame([2, 3, 1, 1, 1, 4], { 1: [8, 3, 8], 5: [4, 9, 9] });
const kTextOnly = frame([2, 3, 1, 1, 1, 4], { 1: [8, 3, 8] });
const kStill = frame([2, 2, 2, 2, 2, 2], {});

// [what, the frame handed over (null: none), the rows it changed, then the time that
// passes, whether text and cursor blink]
const kSteps = [
  ["a frame with the cursor blinking, shown", kMenu, [0, kRows], 0, false, true],
  ["half a cursor cycle later, hidden", null, null, 500],
  ["the cursor moved off a row in its hidden look, only its new row changed", kMoved, [1, 2], 0, false, true],
  ["shown again", null, null, 400],
  ["text and cursor blinking", kTextAndCursor, [0, kRows], 0, true, true],
  ["through a whole cycle of the text", null, null, 1700],
  ["just before the text's hidden quarter, the cursor still shown", null, null, 350],
  ["in the text's hidden quarter, the cursor hidden too", null, null, 50],
  ["the cursor hidden for good, the text blinking, in its hidden quarter", kTextOnly, [5, 6], 0, true, false],
  ["the text shown again", null, null, 500],
  ["nothing blinks any more", kStill, [0, kRows], 0, false, false],
  ["and no timer changes it", null, null, 3000],
  ["the cursor blinking again", kMenu, [0, kRows], 100, false, true],
  ["the program ended", "stop", null, 0],
  ["the last screen stays in the look of its end", "stop", null, 500],
  ["the program started again: its first frame blinks", kMenu, [0, kRows], 0, false, true],
  ["half a cursor cycle later, the other look", null, null, 425],
];

test("the blink's picture is the latest frame in the phase of the moment, drawn where it changed", () => {
  const { blink, image, canvas, advance } = loadBlink();
  let shownFrame = null;
  let blinking = [false, false];
  let ms = 0;
  let stoppedAt = null;  // the program ended then
  for (const [what, next, band, later, textBlinks, cursorBlinks] of kSteps) {
    if (next === "stop") {
      if (stoppedAt === null) blink.stop();
      stoppedAt ??= ms;
    } else if (next) {
      stoppedAt = null;
      shownFrame = next;
      blinking = [textBlinks, cursorBlinks];
      blink.frame(next.rgba, band[0], band[1], next.mask, next.packed, textBlinks, cursorBlinks);
    }
    advance(later);
    ms += later;
    const wanted = expected(shownFrame, stoppedAt ?? ms, ...blinking);
    assert.deepEqual(rowsOf(image.data), wanted, `${what} (at ${ms} ms): the picture kept`);
    assert.deepEqual(rowsOf(canvas), wanted, `${what} (at ${ms} ms): the canvas`);
  }
});

test("a frame of changed rows only keeps the other rows as they were", () => {
  const { blink, image, advance } = loadBlink();
  blink.frame(kMenu.rgba, 0, kRows, kMenu.mask, kMenu.packed, false, true);
  advance(500);  // the cursor hidden
  // Rows 0 to 2 changed; the blinking row stays in the look of the moment.
  const typed = frame([9, 9, 9, 0, 0, 0], { 4: [5, 6, 6] });
  blink.frame(typed.rgba, 0, 3, typed.mask, typed.packed, false, true);
  assert.deepEqual(rowsOf(image.data), [9, 9, 9, 1, 6, 1]);
});
