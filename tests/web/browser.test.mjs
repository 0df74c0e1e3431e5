// The page as the browser runs it, seen from outside the page: the Web Audio graph it
// builds, trusted gestures and drops, every named key, question files served badly,
// and where the input method's field stands. What the page reports about itself
// (window.tfquiz) serves only to know when the program waits for a key, what the
// program handed the page, and which blink phase a frame shows.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import {
  canvasDifferences, launchBrowser, nextKeyWait, openPage, pressKeys, runHeadless, serveSite,
} from "./support.mjs";

const kDeadlineMs = 30000;
// A key that reaches the program ends its wait at once; one that is lost never does.
const kKeyDeadlineMs = 10000;

// Two questions in plain ASCII, which Shift-JIS keeps as it is: the first false, the
// second true.
const kTwoQuestions = Buffer.from("The moon is a planet.,2\r\nWater is wet.,1\r\n");

// Runs before the page's own script: every AudioContext and each state it goes into
// (where its clock stands then, and where the last oscillator asked for so far ends),
// every oscillator's frequency, start and stop as passed on the audio clock, and every
// connection, as the browser is asked for them.
function recordWebAudio() {
  const log = (window.webAudioLog = { contexts: [], states: [], oscillators: [] });
  const Native = window.AudioContext;
  window.AudioContext = class extends Native {
    constructor(...options) {
      super(...options);
      log.contexts.push(this);
      this.addEventListener("statechange", () => log.states.push({
        state: this.state,
        at: this.currentTime,
        lastStop: Math.max(0, ...log.oscillators.filter(({ node }) => node.context === this).map(({ stopAt }) => stopAt)),
      }));
    }
  };
  const outputs = new WeakMap();
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (!outputs.has(this)) outputs.set(this, []);
    outputs.get(this).push(target);
    return connect.call(this, target, ...rest);
  };
  const entries = new WeakMap();
  const start = OscillatorNode.prototype.start;
  OscillatorNode.prototype.start = function (when = 0) {
    const entry = {
      node: this, type: this.type, frequencyHz: this.frequency.value, startAt: when, stopAt: null,
      calledAt: this.context.currentTime, state: this.context.state,
    };
    entries.set(this, entry);
    log.oscillators.push(entry);
    return start.call(this, when);
  };
  const stop = OscillatorNode.prototype.stop;
  OscillatorNode.prototype.stop = function (when = 0) {
    const entry = entries.get(this);
    if (entry) entry.stopAt = when;
    return stop.call(this, when);
  };
  // The gain from a node to its context's speakers: 0 when no path leads there.
  log.gainToSpeakers = (node, seen = new Set()) => {
    if (node === node.context.destination) return 1;
    if (seen.has(node)) return 0;
    seen.add(node);
    const own = node instanceof GainNode ? node.gain.value : 1;
    return Math.max(0, ...(outputs.get(node) || []).map((next) => own * log.gainToSpeakers(next, seen)));
  };
}

// What the browser was asked to play, each oscillator as plain values.
function playedOscillators(page) {
  return page.evaluate(() =>
    webAudioLog.oscillators.map(({ node, type, frequencyHz, startAt, stopAt, calledAt, state }) => ({
      type, frequencyHz, startAt: Math.max(startAt, calledAt), askedAhead: startAt >= calledAt, stopAt, state, calledAt,
      gain: webAudioLog.gainToSpeakers(node),
    })));
}

async function audioRunning(page) {
  await page.waitForFunction(
    () => webAudioLog.contexts.some((context) => context.state === "running" && context.currentTime > 0),
    null, { timeout: kDeadlineMs });
}

// Until every oscillator asked for has stopped on the audio clock.
async function soundPlayedOut(page) {
  await page.waitForFunction(() => {
    const context = webAudioLog.contexts.at(-1);
    const last = Math.max(0, ...webAudioLog.oscillators.map((entry) => entry.stopAt ?? Infinity));
    return context && webAudioLog.oscillators.length > 0 && context.currentTime > last;
  }, null, { timeout: kDeadlineMs });
}

// The harness's sound dump as entries {start, frequencyHz, sounding, length}.
function harnessSound(dumps) {
  return dumps.filter((dump) => dump.name === "sound").flatMap((dump) => dump.lines).map((line) => {
    const [start, frequencyHz, sounding, length] = line.split(" ").map(Number);
    return { start, frequencyHz, sounding, length };
  });
}

let site;
let browser;
let dropDirectory;
before(async () => {
  site = await serveSite({ "TWO.QST": kTwoQuestions, "EMPTY.QST": Buffer.alloc(0), "BROKEN.QST": 500 });
  browser = await launchBrowser();
  await browser.context.addInitScript(recordWebAudio);
  dropDirectory = mkdtempSync(join(tmpdir(), "tfquiz-drop-"));
});
after(async () => {
  await browser?.close();
  site?.close();
  if (dropDirectory) rmSync(dropDirectory, { recursive: true, force: true });
});

function assertEqualsOneSnapshot(differences, what) {
  assert.ok(Math.min(...differences) === 0, `${what}: the canvas differs from each snapshot by ${differences} pixels`);
}

// Script lines for snapshots a quarter of the text's blink cycle apart (1.7 s, shown
// 3/4 of it), which is half of the cursor's: one of the four shows the phases the
// page happens to show. Their paths as a function of the harness's run.
const kPhases = ["a", "b", "c", "d"];
function snapshotsOfEveryPhase(name) {
  return kPhases.flatMap((phase, index) => [...(index ? ["wait 0.425"] : []), `snapshot ${name}-${phase}.png`]);
}
const snapshotPaths = (headless, name) => kPhases.map((phase) => headless.path(`${name}-${phase}.png`));

describe("the page in the browser", () => {
  test("plays on the audio clock what the harness's sound dump holds, gaps included", async () => {
    // The title's sweep, then the tune of a wrong answer and of a right one, each left
    // to play out, so that silence parts them in the page as in the harness.
    const headless = runHeadless(["key 1", "wait 2.5", "key 1", "wait 3.5", "key 1", "wait 3.5", "sound"],
      { files: { "TWO.QST": kTwoQuestions }, args: ["/DTWO.QST"] });
    const expected = harnessSound(headless.dumps).filter((entry) => entry.frequencyHz > 0 && entry.sounding > 0);
    headless.remove();

    const page = await openPage(browser.context, site.url + "?file=TWO.QST");
    let waiting = await nextKeyWait(page, 0);
    await page.click("#screen");
    await audioRunning(page);
    // The answers' pauses run out by themselves, as the harness's waits let them: the
    // menu key, then the first question; each answer, then its pause and what follows.
    for (const [key, waitsAfter] of [["1", 1], ["1", 2], ["1", 2]]) {
      await page.keyboard.press(key);
      for (let wait = 0; wait < waitsAfter; wait++) waiting = await nextKeyWait(page, waiting);
      await soundPlayedOut(page);
    }
    const played = await playedOscillators(page);
    // The program's own queue as it handed it to the page, for one thing only: where
    // its real clock ran past the queue's end while the program was still filling it
    // (a sweep's first tones last 1.7 ms each), which the harness's virtual clock,
    // standing still while the program computes, never does.
    const queued = (await page.evaluate(() => tfquiz.notes))
      .filter(([, frequencyHz, sounding]) => frequencyHz > 0 && sounding > 0)
      .map(([start, , , length]) => ({ start, length }));
    assert.deepEqual(page.errors, []);

    // Each oscillator sounds its entry's sounding time within 0.1 ms (5 samples at
    // 48 kHz; the dump has 4 decimals), at its frequency within the dump's one decimal
    // as the oscillator's single precision keeps it. Within a run of entries that the
    // harness plays back to back, each gap is the harness's, plus the time the
    // program's queue ran dry before the entry, within 0.2 ms (three of the dump's
    // rounded times make the harness's gap).
    const kSecondsTolerance = 1e-4;
    const kGapTolerance = 2e-4;
    const kHzTolerance = 0.06;
    assert.equal(queued.length, expected.length, "the notes and tones the program queued");
    assert.equal(played.length, expected.length, "one oscillator for each note and tone that sounds");
    for (let index = 0; index < expected.length; index++) {
      const note = expected[index];
      const oscillator = played[index];
      const what = `entry ${index} (${note.frequencyHz} Hz at ${note.start} s)`;
      assert.equal(oscillator.type, "square", `${what}: a square wave`);
      assert.ok(oscillator.gain > 0, `${what}: reaches the speakers`);
      assert.equal(oscillator.state, "running", `${what}: on a running context`);
      assert.ok(Math.abs(oscillator.frequencyHz - note.frequencyHz) <= kHzTolerance,
        `${what}: frequency ${oscillator.frequencyHz} Hz`);
      assert.ok(oscillator.askedAhead, `${what}: scheduled ahead, not cut short`);
      assert.ok(Math.abs(oscillator.stopAt - oscillator.startAt - note.sounding) <= kSecondsTolerance,
        `${what}: sounds ${oscillator.stopAt - oscillator.startAt} s`);
      if (index === 0) continue;
      const previous = expected[index - 1];
      const gap = oscillator.startAt - played[index - 1].stopAt;
      if (note.start > previous.start + previous.length + kSecondsTolerance) {
        // A silence in the harness: the page is silent there too, for however long its
        // keys took in real time.
        assert.ok(gap > 0, `${what}: silence before it`);
        continue;
      }
      const dry = queued[index].start - queued[index - 1].start - queued[index - 1].length;
      assert.ok(dry > -1e-9, `${what}: queued to start before the entry before it ended`);
      const expectedGap = note.start - previous.start - previous.sounding + dry;
      assert.ok(Math.abs(gap - expectedGap) <= kGapTolerance,
        `${what}: a gap of ${gap} s before it, not ${expectedGap} s`);
    }
  });

  test("rests the audio once quiet, and the next tune sounds as the harness's dump holds", async () => {
    // The title's sweep, then the tune of the first question's answer.
    const headless = runHeadless(["key 1", "sound", "key 1", "sound"]);
    const tune = harnessSound(headless.dumps.filter((dump) => dump.name === "sound").slice(1));
    headless.remove();
    const page = await openPage(browser.context, site.url);
    let waiting = await nextKeyWait(page, 0);
    // Suspended, and never while a note asked for was still to sound: its clock stood
    // past the end of each (a suspension within a sound holds the rest of it back).
    const restedAfterEveryNote = async (what) => {
      await page.waitForFunction(() => webAudioLog.contexts.at(-1)?.state === "suspended", null, { timeout: kDeadlineMs })
        .catch(() => assert.fail(`${what}: the audio still runs`));
      for (const { state, at, lastStop } of await page.evaluate(() => webAudioLog.states)) {
        if (state === "suspended")
          assert.ok(at >= lastStop, `${what}: suspended at ${at} s, before a note's end at ${lastStop} s`);
      }
    };
    await page.keyboard.press("1");
    waiting = await nextKeyWait(page, waiting);
    await restedAfterEveryNote("after the sweep");
    const sweep = (await playedOscillators(page)).length;
    await page.keyboard.press("1");
    await page.waitForFunction((count) => webAudioLog.oscillators.length >= count, sweep + tune.length,
      { timeout: kDeadlineMs }).catch(() => {});
    await soundPlayedOut(page);
    const played = (await playedOscillators(page)).slice(sweep);
    assert.deepEqual(page.errors, []);
    assert.equal(played.length, tune.length, "one oscillator for each note of the tune");
    // The first note at the audio clock's next moment (the page's lead of 50 ms ahead of
    // it), not where the clock would be had it run on; the others in their places after
    // it, within 0.2 ms, as the machine's timeline has them.
    assert.ok(played[0].startAt - played[0].calledAt <= 0.1,
      `the tune begins ${played[0].startAt - played[0].calledAt} s after it was asked for`);
    played.forEach((oscillator, index) => {
      const note = tune[index];
      const what = `note ${index} (${note.frequencyHz} Hz)`;
      assert.equal(oscillator.state, "running", `${what}: on a running context`);
      assert.ok(oscillator.gain > 0 && oscillator.askedAhead, `${what}: to the speakers, whole`);
      assert.ok(Math.abs(oscillator.frequencyHz - note.frequencyHz) <= 0.06, `${what}: ${oscillator.frequencyHz} Hz`);
      assert.ok(Math.abs(oscillator.stopAt - oscillator.startAt - note.sounding) <= 1e-4,
        `${what}: sounds ${oscillator.stopAt - oscillator.startAt} s`);
      assert.ok(Math.abs(oscillator.startAt - played[0].startAt - (note.start - tune[0].start)) <= 2e-4,
        `${what}: starts ${oscillator.startAt - played[0].startAt} s after the first`);
    });
    await restedAfterEveryNote("after the tune");
    // A click resumes it, as any gesture does; with nothing to play it rests again.
    const changes = await page.evaluate(() => webAudioLog.states.length);
    await page.click("#screen");
    await page.waitForFunction((seen) => {
      const since = webAudioLog.states.slice(seen).map(({ state }) => state);
      return since.includes("running") && since.at(-1) === "suspended";
    }, changes, { timeout: kDeadlineMs }).catch(() => assert.fail("after a click the audio runs on"));
  });

  // The first gesture: before it the browser keeps the page silent; after it every
  // tone of the title's sweep goes to the speakers, on a running context, the first
  // gesture being the very key that starts the sweep or one that does nothing.
  const kGestures = [
    ["a click on the screen", (page) => page.click("#screen")],
    ["a key that does nothing on the menu", (page) => page.keyboard.press("x")],
    ["the key that starts the test", null],
  ];
  for (const [gesture, act] of kGestures) {
    test(`starts sound on the first gesture: ${gesture}`, async () => {
      const headless = runHeadless(["key 1", "sound"]);
      const sweep = harnessSound(headless.dumps);
      headless.remove();
      const page = await openPage(browser.context, site.url);
      let waiting = await nextKeyWait(page, 0);
      assert.equal(await page.evaluate(() => webAudioLog.contexts.some((context) => context.state === "running")), false,
        "silent before any gesture");
      assert.equal(await page.isVisible("#sound-notice"), true);
      if (act) {
        await act(page);
        await audioRunning(page);
        assert.equal(await page.isVisible("#sound-notice"), false);
        if (gesture.includes("key")) waiting = await nextKeyWait(page, waiting);
      }
      await page.keyboard.press("1");
      await nextKeyWait(page, waiting);
      await soundPlayedOut(page);
      const played = await playedOscillators(page);
      assert.equal(played.length, sweep.length, "every tone of the sweep");
      assert.ok(played.every((oscillator) => oscillator.state === "running" && oscillator.gain > 0),
        "every tone on a running context, to the speakers");
      assert.equal(await page.isVisible("#sound-notice"), false);
    });
  }

  test("takes the keys after a click beside the screen", async () => {
    // A click on the help text takes the focus from the keys' field to the page. The
    // help is folded until its summary is clicked, which leaves the focus on the summary.
    const headless = runHeadless(["key 1", ...snapshotsOfEveryPhase("question")]);
    const page = await openPage(browser.context, site.url);
    const waiting = await nextKeyWait(page, 0);
    await page.click("#help summary");
    await page.click("#help p:last-child");
    await page.keyboard.press("1");
    await nextKeyWait(page, waiting, kKeyDeadlineMs).catch(() => assert.fail("the key never reached the program"));
    assertEqualsOneSnapshot(await canvasDifferences(page, snapshotPaths(headless, "question")), "the first question");
    headless.remove();
  });

  test("takes a file dropped by the user into the program's folder and stays on the page", async () => {
    // A drop as the browser delivers one from the desktop: trusted, with a real file,
    // whose default action opens that file in place of the page.
    const path = join(dropDirectory, "DROPPED.QST");
    writeFileSync(path, kTwoQuestions);
    const headless = runHeadless(["key 3", "type dropped.qst", "key Enter", "key 1", ...snapshotsOfEveryPhase("question")],
      { files: { "DROPPED.QST": kTwoQuestions } });
    const page = await openPage(browser.context, site.url);
    const opened = [];
    const onPage = (other) => opened.push(other);
    browser.context.on("page", onPage);
    const address = page.url();
    await page.evaluate(() => (window.sameDocument = true));
    await nextKeyWait(page, 0);
    const box = await page.locator("#screen").boundingBox();
    const cdp = await browser.context.newCDPSession(page);
    const data = { items: [], files: [path], dragOperationsMask: 1 | 2 | 16 };
    for (const type of ["dragEnter", "dragOver", "drop"]) {
      await cdp.send("Input.dispatchDragEvent", { type, x: box.x + box.width / 2, y: box.y + box.height / 2, data });
    }
    await page.waitForFunction(() => {
      try {
        return Module.FS.readFile("/files/DROPPED.QST").length > 0;
      } catch {
        return false;
      }
    }, null, { timeout: kDeadlineMs });
    await cdp.detach();
    assert.equal(page.url(), address);
    assert.equal(await page.evaluate(() => window.sameDocument), true, "the page was left");
    assert.deepEqual(Buffer.from(await page.evaluate(() => [...Module.FS.readFile("/files/DROPPED.QST")])), kTwoQuestions);
    await pressKeys(page, ["3", ..."dropped.qst", "Enter", "1"]);
    assertEqualsOneSnapshot(await canvasDifferences(page, snapshotPaths(headless, "question")),
      "first question of the dropped file");
    assert.deepEqual(page.errors, []);
    headless.remove();
    // Chromium opens a drop that the page lets through as a page of its own.
    browser.context.off("page", onPage);
    const elsewhere = opened.map((other) => other.url());
    await Promise.all(opened.map((other) => other.close()));
    assert.deepEqual(elsewhere, [], "the dropped file opened by the browser");
    assert.equal(page.isClosed(), false);
  });

  test("takes every named key the window knows, as the harness does", async () => {
    // Each row: the key pressed on the page, the harness's item for it (none for a key
    // that the window keeps for itself or that means nothing to the program), and what
    // it does. Every key that reaches the program ends a wait of it; each step's
    // picture is the harness's.
    const kSteps = [
      ["NumpadEnter", "key Enter", "Enter on the menu: the full test"],
      ["1", "key 1", "an answer"],
      ["Escape", "key Esc", "Esc in the pause after an answer: the test stops"],
      ["Tab", "key Tab", "any key ends the wait on the results"],
      ["3", "key 3", "the file prompt"],
      ["a", "key a", "typed"],
      ["B", "key B", "typed"],
      ["Backspace", "key Backspace", "erases the B"],
      ["c", "key c", "typed"],
      ["Delete", "key \\x7F", "erases the c"],
      ["Tab", "key Tab", "nothing in the prompt"],
      ["ArrowLeft", "key Left", "nothing in the prompt"],
      ["ArrowRight", "key Right", "nothing in the prompt"],
      ["ArrowUp", "key Up", "nothing in the prompt"],
      ["ArrowDown", "key Down", "nothing in the prompt"],
      ["Escape", "key Esc", "nothing in the prompt"],
      // The function keys are the browser's (F5 reloads the page, so it is left out).
      ...["F1", "F2", "F3", "F4", "F6", "F7", "F8", "F9", "F10", "F11", "F12"].map((key) => [key, null, "the browser's"]),
      // The keypad without Num Lock, and the keys that move in a text, type nothing.
      ...["Numpad7", "Home", "End", "PageUp", "PageDown", "Insert"].map((key) => [key, null, "nothing"]),
      ["z", "key z", "typed, the prompt still holding the keys"],
      ["Enter", "key Enter", "the new file name on the menu"],
      ["Escape", "key Esc", "Esc on the menu: quit"],
    ];
    const script = [];
    kSteps.forEach(([, item], index) => {
      if (item) script.push(item, ...snapshotsOfEveryPhase(`step${index}`));
    });
    const headless = runHeadless(script);
    const page = await openPage(browser.context, site.url);
    let waiting = await nextKeyWait(page, 0);
    for (const [index, [key, item, what]] of kSteps.entries()) {
      await page.keyboard.press(key);
      if (!item) continue;
      const step = `${key} (${what})`;
      if (index === kSteps.length - 1) break;
      waiting = await nextKeyWait(page, waiting, kKeyDeadlineMs)
        .catch(() => assert.fail(`${step}: the program never took it`));
      assertEqualsOneSnapshot(await canvasDifferences(page, snapshotPaths(headless, `step${index}`)), step);
    }
    await page.waitForFunction(() => tfquiz.ended !== null, null, { timeout: kKeyDeadlineMs });
    assert.deepEqual(await page.evaluate(() => tfquiz.ended), { exitStatus: 0, message: "" });
    assert.deepEqual(page.errors, []);
    headless.remove();
  });

  // ?file= as a server answers it, against the native program given the same file, or
  // none, by /D. Each row: the name in the address, what the page's status line says,
  // and the native program's tail and files.
  const kServed = [
    ["MISSING.QST", /MISSING\.QST.*404/, { args: ["/DMISSING.QST"] }],
    ["BROKEN.QST", /BROKEN\.QST.*500/, { args: ["/DBROKEN.QST"] }],
    ["EMPTY.QST", /^$/, { args: ["/DEMPTY.QST"], files: { "EMPTY.QST": Buffer.alloc(0) } }],
    ["../TWO.QST", /without a path/, {}],
  ];
  for (const [name, status, native] of kServed) {
    test(`?file=${name}: the page says so and the program does what the native one does`, async () => {
      const headless = runHeadless([...snapshotsOfEveryPhase("title"), "key 1", ...snapshotsOfEveryPhase("chosen")], native);
      const page = await openPage(browser.context, site.url + "?file=" + encodeURIComponent(name));
      const waiting = await nextKeyWait(page, 0);
      assert.match(await page.textContent("#status"), status);
      assertEqualsOneSnapshot(await canvasDifferences(page, snapshotPaths(headless, "title")), "the menu");
      await page.keyboard.press("1");
      await nextKeyWait(page, waiting);
      assertEqualsOneSnapshot(await canvasDifferences(page, snapshotPaths(headless, "chosen")), "after the full test was chosen");
      assert.deepEqual(page.errors, []);
      headless.remove();
    });
  }

  test("keeps the input method's field on the text cursor's cell, at every size", async () => {
    const page = await openPage(browser.context, site.url);
    let waiting = await nextKeyWait(page, 0);
    const cdp = await browser.context.newCDPSession(page);
    // Each step: the window's size, what moves the cursor (keys the program takes, or
    // an input method's text), and where that leaves it. A wide window gives whole
    // multiples above 1; the default, 1.
    const small = { width: 1280, height: 720 };
    const wide = { width: 1700, height: 1100 };
    const kSteps = [
      [small, [], "the menu"],
      [small, ["3"], "the file prompt"],
      [small, ["a", "b"], "two letters typed"],
      [small, async () => {
        await cdp.send("Input.imeSetComposition", { text: "かず", selectionStart: 2, selectionEnd: 2 });
        await cdp.send("Input.insertText", { text: "数" });
      }, "a kanji from the input method"],
      [wide, [], "the window made wider"],
      [wide, ["Backspace"], "the kanji erased"],
      [small, [], "the window back to its size"],
    ];
    for (const [size, moves, what] of kSteps) {
      await page.setViewportSize(size);
      if (typeof moves === "function") await moves();
      for (const key of typeof moves === "function" ? [] : moves) await page.keyboard.press(key);
      if (typeof moves === "function" || moves.length) waiting = await nextKeyWait(page, waiting);
      // The page has seen a resize once the browser has painted after it.
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const [cursor, field] = await Promise.all([cursorCellOnCanvas(page), page.evaluate(() => ({
        canvas: document.getElementById("screen").getBoundingClientRect().toJSON(),
        keys: document.getElementById("keys").getBoundingClientRect().toJSON(),
      }))]);
      const scale = field.canvas.width / 640;
      const cell = {
        left: field.canvas.left + (cursor.column - 1) * 8 * scale,
        top: field.canvas.top + (cursor.row - 1) * 16 * scale,
      };
      // Within a pixel: where the input method shows its composition.
      const step = `${what} (${size.width}x${size.height})`;
      assert.ok(Math.abs(field.keys.left - cell.left) <= 1 && Math.abs(field.keys.top - cell.top) <= 1,
        `${step}: the field at ${field.keys.left},${field.keys.top}, the cursor's cell ` +
        `(row ${cursor.row}, column ${cursor.column}) at ${cell.left},${cell.top}`);
      assert.ok(Math.abs(field.keys.height - 16 * scale) <= 1, `${step}: the field ${field.keys.height} px high`);
    }
    await cdp.detach();
    await page.setViewportSize({ width: 1280, height: 720 });
    assert.deepEqual(page.errors, []);
  });
});

// The cell where the cursor blinks, from the canvas's pixels: what differs between a
// frame with the cursor shown and one without it, with blinking text shown in both.
function cursorCellOnCanvas(page) {
  return page.evaluate((deadlineMs) => new Promise((resolve, reject) => {
    const picture = document.getElementById("picture");
    const context = picture.getContext("2d");
    const frames = new Map();
    const giveUp = performance.now() + deadlineMs;
    const look = () => {
      // One device pixel of each of the picture's pixels.
      const whole = picture.width / 640;
      const pixels = new Uint8ClampedArray(640 * 400 * 4);
      const shown = context.getImageData(0, 0, picture.width, picture.height).data;
      for (let at = 0; at < pixels.length; at += 4) {
        const on = (Math.floor(at / 4 / 640) * whole * picture.width + ((at / 4) % 640) * whole) * 4;
        pixels.set(shown.subarray(on, on + 4), at);
      }
      if (tfquiz.blinkingTextShown) frames.set(tfquiz.cursorShown, pixels);
      if (frames.size === 2) {
        const [shown, hidden] = [frames.get(true), frames.get(false)];
        let [left, top, right, bottom] = [640, 400, -1, -1];
        for (let at = 0; at < shown.length; at += 4) {
          if (shown[at] === hidden[at] && shown[at + 1] === hidden[at + 1] && shown[at + 2] === hidden[at + 2]) continue;
          const x = (at / 4) % 640;
          const y = Math.floor(at / 4 / 640);
          [left, top, right, bottom] = [Math.min(left, x), Math.min(top, y), Math.max(right, x), Math.max(bottom, y)];
        }
        const [row, column] = [Math.floor(top / 16) + 1, Math.floor(left / 8) + 1];
        if (right < 0 || Math.floor(bottom / 16) + 1 !== row || Math.floor(right / 8) + 1 !== column) {
          reject(new Error(`the cursor's blink is not one cell: ${left},${top} to ${right},${bottom}`));
        } else {
          resolve({ row, column });
        }
      } else if (performance.now() > giveUp) {
        reject(new Error("the cursor never blinked"));
      } else {
        setTimeout(look, 20);
      }
    };
    look();
  }), kDeadlineMs);
}
