// The blink of the text cursor and of blinking text, done by the page: the program hands
// over each frame with the looks of its blinking rows in every phase, and the page
// alternates them on its own timer by the machine's blink rule, so that the program
// sleeps through the blink until input or a deadline of its own.
"use strict";

// tfquizBlink({ image, machineNowMs, draw, report }): image is the ImageData that the
// canvas shows, kept equal to it; draw(firstRow, endRow) puts those pixel rows of it on
// the canvas; report(cursorShown, blinkingTextShown) is told the phase shown.
window.tfquizBlink = function createBlink({ image, machineNowMs, draw, report }) {
  // The machine's rule: blinking text shows for 3/4 of a 1.7 s cycle, the cursor for
  // half of a 0.85 s cycle, both from the machine clock's 0.
  const kTextCycleMs = 1700;
  const kTextShownMs = 1275;
  const kCursorCycleMs = 850;
  const kCursorShownMs = 425;
  const kRowBytes = image.width * 4;
  const kRows = image.height;

  // A look's index: 1 with the blinking text hidden, 2 with the cursor hidden, 3 both.
  const base = new Uint8ClampedArray(image.data.length);  // look 0, all shown
  let rows = [];  // the pixel rows that some look changes, ascending
  let looks = [null, null, null, null];  // looks 1 to 3: those rows, one after another
  let textBlinks = false;
  let cursorBlinks = false;
  let shown = 0;
  let timer = null;
  let stopped = false;

  function phaseAt(ms) {
    const at = Math.max(0, ms);
    return { text: at % kTextCycleMs < kTextShownMs, cursor: at % kCursorCycleMs < kCursorShownMs };
  }
  // The look the screen shows at ms: a phase that nothing on the screen follows counts
  // as shown.
  function lookAt(ms) {
    const phase = phaseAt(ms);
    return (textBlinks && !phase.text ? 1 : 0) | (cursorBlinks && !phase.cursor ? 2 : 0);
  }
  function nextBoundary(ms, cycleMs, shownMs) {
    const within = ms % cycleMs;
    return ms - within + (within < shownMs ? shownMs : cycleMs);
  }
  function nextLookChangeAfter(ms) {
    if (!textBlinks && !cursorBlinks) return null;
    const now = lookAt(ms);
    let at = Math.max(0, ms);
    do {
      at = Math.min(nextBoundary(at, kTextCycleMs, kTextShownMs), nextBoundary(at, kCursorCycleMs, kCursorShownMs));
    } while (lookAt(at) === now);
    return at;
  }

  // Rows [k, end) of the blinking rows as look index holds them.
  function lookRows(index, k, end) {
    if (index === 0) return base.subarray(rows[k] * kRowBytes, (rows[end - 1] + 1) * kRowBytes);
    return looks[index].subarray(k * kRowBytes, end * kRowBytes);
  }
  function same(a, b) {
    for (let at = 0; at < a.length; ++at) if (a[at] !== b[at]) return false;
    return true;
  }
  function tell(ms) {
    const phase = phaseAt(ms);
    report(cursorBlinks && phase.cursor, phase.text);
  }
  // Each run of adjacent blinking rows that looks otherwise in the new look.
  function show(index) {
    const old = shown;
    shown = index;
    for (let k = 0; k < rows.length;) {
      let end = k + 1;
      while (end < rows.length && rows[end] === rows[end - 1] + 1) end++;
      const wanted = lookRows(index, k, end);
      if (!same(lookRows(old, k, end), wanted)) {
        image.data.set(wanted, rows[k] * kRowBytes);
        draw(rows[k], rows[end - 1] + 1);
      }
      k = end;
    }
  }
  function schedule() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    if (stopped) return;
    const now = machineNowMs();
    const next = nextLookChangeAfter(now);
    if (next === null) return;
    // Whole milliseconds, rounded up; a timer that fires early finds the same look and
    // waits again.
    timer = setTimeout(tick, Math.ceil(next - now));
  }
  function tick() {
    timer = null;
    const now = machineNowMs();
    const index = lookAt(now);
    if (index !== shown) {
      show(index);
      tell(now);
    }
    schedule();
  }

  return {
    // A frame from the program: the pixel rows [firstRow, endRow) of rgba (the whole
    // picture, all shown) changed; mask has a non-zero byte for each pixel row that a
    // look changes, blinkLooks those rows of looks 1, 2 and 3 in turn.
    frame(rgba, firstRow, endRow, mask, blinkLooks, textBlinking, cursorBlinking) {
      stopped = false;
      base.set(rgba.subarray(firstRow * kRowBytes, endRow * kRowBytes), firstRow * kRowBytes);
      const dirty = new Uint8Array(kRows);
      dirty.fill(1, firstRow, endRow);
      for (const row of rows) dirty[row] = 1;  // they may show an old look
      rows = [];
      for (let row = 0; row < kRows; ++row) {
        if (!mask[row]) continue;
        rows.push(row);
        dirty[row] = 1;
      }
      const lookBytes = rows.length * kRowBytes;
      looks = [null, 1, 2, 3].map((index) =>
        index && blinkLooks.slice((index - 1) * lookBytes, index * lookBytes));
      textBlinks = textBlinking;
      cursorBlinks = cursorBlinking;
      const now = machineNowMs();
      shown = lookAt(now);
      const inLook = new Int32Array(kRows).fill(-1);
      rows.forEach((row, k) => (inLook[row] = k));
      for (let row = 0; row < kRows;) {
        if (!dirty[row]) {
          row++;
          continue;
        }
        const first = row;
        for (; row < kRows && dirty[row]; ++row) {
          const from = shown && inLook[row] >= 0
            ? looks[shown].subarray(inLook[row] * kRowBytes, (inLook[row] + 1) * kRowBytes)
            : base.subarray(row * kRowBytes, (row + 1) * kRowBytes);
          image.data.set(from, row * kRowBytes);
        }
        draw(first, row);
      }
      tell(now);
      schedule();
    },
    // The program ended: its last screen stays as it is.
    stop() {
      stopped = true;
      schedule();
    },
  };
};
