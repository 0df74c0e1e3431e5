// The page around the program (tfquiz.js): the picture, the keyboard and the input
// method, touch controls for what the program waits for, Web Audio for the beeper, the
// question files the user opens. The program reaches it through Module.tfPage;
// window.tfquiz reports what the page shows, for the page's tests.
"use strict";

(function () {
  const kWidth = 640;
  const kHeight = 400;
  const kCellWidth = 8;
  const kCellHeight = 16;
  // The beeper is heard this long after the machine clock: an entry queued at the
  // machine's now still lies ahead on the audio clock and sounds whole.
  const kAudioLeadSeconds = 0.05;
  // Notes that ended longer ago than this when the audio comes back are not played late.
  const kLatestLateSeconds = 1.0;
  // The audio is suspended once the beeper has been quiet this long (web/audio-rest.js).
  const kAudioRestSeconds = 1.5;
  const kVolume = 0.12;
  const kQuestionDirectory = "/files/";

  const $ = (id) => document.getElementById(id);
  const stage = $("stage");
  const picture = $("picture");
  // Laid over the picture for clicks and taps, named for screen readers; nothing is drawn
  // on it, so that a frame updates one canvas.
  const screen = $("screen");
  // The machine's picture as it is, off the page: the picture is drawn from it.
  const source = document.createElement("canvas");
  source.width = kWidth;
  source.height = kHeight;
  const screenContext = source.getContext("2d", { alpha: false });
  // Desynchronized: a blink's update goes to the screen without waiting for the page's
  // next composited frame, which costs the renderer and the compositor half as much.
  const kPictureContext = { alpha: false, desynchronized: true };
  let pictureContext = picture.getContext("2d", kPictureContext);
  const keys = $("keys");
  const composition = $("composition");
  const status = $("status");
  const picker = $("file-picker");
  const opened = $("opened");
  const lineFiles = $("line-files");
  const pad = $("pad");
  const image = screenContext.createImageData(kWidth, kHeight);
  // The cursor and blinking text blink here, from the looks the program hands over.
  const blink = window.tfquizBlink({
    image,
    machineNowMs: () => machineNowSeconds() * 1000,
    draw(firstRow, endRow) {
      screenContext.putImageData(image, 0, 0, 0, firstRow, kWidth, endRow - firstRow);
      redrawPicture(firstRow, endRow);
    },
    report(cursorShown, blinkingTextShown) {
      if (cursorShown !== hook.cursorShown || blinkingTextShown !== hook.blinkingTextShown)
        hook.blinks.push([machineNowSeconds(), cursorShown, blinkingTextShown]);
      hook.cursorShown = cursorShown;
      hook.blinkingTextShown = blinkingTextShown;
    },
  });
  // The text screen's 25 rows as text for screen readers, read politely as they change.
  const reader = $("screen-text");
  reader.replaceChildren(...Array.from({ length: kHeight / kCellHeight }, () => document.createElement("p")));

  const hook = (window.tfquiz = {
    frames: 0,
    cursorShown: false,
    blinkingTextShown: true,
    blinks: [],  // [machine seconds, cursor shown, blinking text shown] at each change
    programWakes: 0,  // how many times the program's sleep has ended
    waitingForKey: false,
    keyWaits: 0,  // how many times the program has begun to wait for a key
    wait: "",  // which wait: menu, question, after-answer, results, line, ended or ""
    lineInput: false,
    linesRead: 0,
    machineSeconds: 0,
    notes: [],
    scheduled: [],  // [audio start, audio end, frequency] of each oscillator
    files: [],
    renamed: {},  // the browser's name -> the name the file is stored under
    chosen: null,  // the file the page last gave the program (web/share-link.js shares it)
    ended: null,
    runs: 1,
    muted: false,
    // "running"; "idle" when the page has suspended it while quiet; else the context's
    // state as the browser set it, "unavailable", or "waiting for a gesture".
    audio: "waiting for a gesture",
    audioContext: null,
    masterGain: null,  // every note goes through it; F9 sets it to 0
    picture: null,  // where the picture stands: CSS box, device pixels, whole multiple
    composition: "",
    navigationToFirstFrameMs: null,
  });

  // --- Texts: Japanese, with the English beside them on request. ---
  function say(japanese, english, alert = false) {
    status.textContent = "";
    status.append(japanese);
    if (english) {
      const en = document.createElement("span");
      en.className = "en";
      en.textContent = " " + english;
      status.append(en);
    }
    status.title = english ? japanese + " " + english : japanese;
    status.classList.toggle("alert", alert);
  }
  const englishToggle = $("english-toggle");
  function setEnglish(on) {
    document.body.classList.toggle("english", on);
    englishToggle.setAttribute("aria-pressed", String(on));
  }
  englishToggle.addEventListener("click", () => setEnglish(!document.body.classList.contains("english")));
  // Wide screens have room for both languages.
  setEnglish(matchMedia("(min-width: 900px) and (min-height: 601px)").matches);

  // --- Picture: as large as the stage allows at 16:10, as the window's fit scale draws
  // it: enlarged by the largest whole multiple with nearest neighbour in the canvas,
  // then one smooth step to its size by the browser. ---
  let scale = 1;  // whole multiple in the canvas
  function fittedPicture(width, height) {
    let w, h;
    if (width * kHeight <= height * kWidth) {
      w = width;
      h = Math.floor((width * kHeight) / kWidth);
    } else {
      h = height;
      w = Math.floor((height * kWidth) / kHeight);
    }
    // Centred across; at the top, so that the controls stay near it.
    return { x: Math.floor((width - w) / 2), y: 0, width: w, height: h };
  }
  function redrawPicture(firstRow, endRow) {
    pictureContext.drawImage(
      source, 0, firstRow, kWidth, endRow - firstRow,
      0, firstRow * scale, kWidth * scale, (endRow - firstRow) * scale);
  }
  function fitPicture() {
    const ratio = window.devicePixelRatio || 1;
    const area = stage.getBoundingClientRect();
    const devicePixels = fittedPicture(Math.floor(area.width * ratio), Math.floor(area.height * ratio));
    const fitted = devicePixels.width > 0 ? devicePixels : { x: 0, y: 0, width: kWidth, height: kHeight };
    const whole = Math.max(1, Math.min(Math.floor(fitted.width / kWidth), Math.floor(fitted.height / kHeight)));
    if (whole !== scale || picture.width !== kWidth * whole) {
      scale = whole;
      picture.width = kWidth * scale;
      picture.height = kHeight * scale;
      pictureContext = picture.getContext("2d", kPictureContext);
      pictureContext.imageSmoothingEnabled = false;
      redrawPicture(0, kHeight);
    }
    for (const canvas of [picture, screen]) {
      canvas.style.left = fitted.x / ratio + "px";
      canvas.style.top = fitted.y / ratio + "px";
      canvas.style.width = fitted.width / ratio + "px";
      canvas.style.height = fitted.height / ratio + "px";
    }
    hook.picture = { devicePixels: fitted, ratio, scale };
    placeTextInput();
  }
  pictureContext.imageSmoothingEnabled = false;
  new ResizeObserver(fitPicture).observe(stage);
  window.addEventListener("resize", fitPicture);

  // Where the text cursor's cell is on the page, in CSS pixels.
  let textInputCell = [1, 1];
  function cellBox(row, column) {
    const size = parseFloat(picture.style.width) / kWidth || 1;
    return {
      left: parseFloat(picture.style.left || 0) + (column - 1) * kCellWidth * size,
      top: parseFloat(picture.style.top || 0) + (row - 1) * kCellHeight * size,
      size,
    };
  }
  function placeTextInput() {
    const [row, column] = textInputCell;
    const cell = cellBox(row, column);
    keys.style.left = cell.left + "px";
    keys.style.top = cell.top + "px";
    keys.style.height = kCellHeight * cell.size + "px";
    showComposition(hook.composition);
  }

  // The composition as the window draws it: white on black, underlined, from the
  // cursor's cell, a full-width character two cells wide, kept inside the picture.
  function cellsOf(character) {
    const code = character.codePointAt(0);
    return code < 0x80 || (code >= 0xff61 && code <= 0xff9f) ? 1 : 2;
  }
  function showComposition(text) {
    hook.composition = text;
    composition.hidden = text === "";
    if (text === "") return;
    const characters = [...text];
    const cells = characters.reduce((sum, character) => sum + cellsOf(character), 0);
    const [row, column] = textInputCell;
    const firstColumn = Math.max(1, Math.min(column, kWidth / kCellWidth + 1 - cells));
    const cell = cellBox(row, firstColumn);
    composition.replaceChildren(
      ...characters.map((character) => {
        const span = document.createElement("span");
        span.textContent = character;
        span.style.width = cellsOf(character) * kCellWidth * cell.size + "px";
        return span;
      }));
    Object.assign(composition.style, {
      left: cell.left + "px",
      top: cell.top + "px",
      height: kCellHeight * cell.size + "px",
      fontSize: 14 * cell.size + "px",
      lineHeight: kCellHeight * cell.size + "px",
    });
  }

  // --- Full screen and mute, by button and by the window's keys F11 and F9. ---
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen?.();
    else document.documentElement.requestFullscreen?.().catch(() => {});
  }
  $("fullscreen").addEventListener("click", toggleFullscreen);
  const muteButton = $("mute");
  function toggleMute() {
    hook.muted = !hook.muted;
    muteButton.setAttribute("aria-pressed", String(hook.muted));
    if (masterGain) masterGain.gain.value = hook.muted ? 0 : 1;
    say(hook.muted ? "音を消しました。" : "音を出します。", hook.muted ? "Sound off." : "Sound on.");
  }
  muteButton.addEventListener("click", toggleMute);

  // --- Input: queued for the program, which takes it when it next wakes. ---
  const inputs = [];
  let wake = null;
  function queueInput(kind, value) {
    inputs.push({ kind, value });
    if (wake) wake();
  }
  function queueText(text) {
    for (const character of text) queueInput("text", character);
  }
  const kNamedKeys = new Set([
    "Enter", "Escape", "Backspace", "Tab", "Delete", "ArrowUp", "ArrowDown", "ArrowRight", "ArrowLeft",
  ]);
  const kControlKeys = new Set(["Enter", " ", "Tab", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"]);
  // The page's own controls keep their keys; everywhere else keys go to the program.
  function isPageControl(element) {
    return !!element?.closest?.("button, input, select, summary, label, a[href], #pad, #tools, #opened");
  }
  // Where the keys go: the hidden text field while a line is read, so that an input
  // method composes there; the stage at a single-key wait, where no input method
  // composes and a key is a key.
  function focusKeys() {
    if (hook.ended) return;
    const target = hook.lineInput ? keys : stage;
    if (document.activeElement !== target) target.focus({ preventScroll: true });
  }
  document.addEventListener("keydown", (event) => {
    if (event.key === "F9" || event.key === "F11") {
      event.preventDefault();
      if (!event.repeat) (event.key === "F9" ? toggleMute : toggleFullscreen)();
      return;
    }
    // A focused control of the page's keeps the keys that work it; the rest still go
    // to the program.
    if (isPageControl(event.target) && event.target !== keys && kControlKeys.has(event.key)) return;
    startAudio();
    // An input method's keys compose; their text comes whole at the composition's end.
    if (event.isComposing || event.keyCode === 229) return;
    if (event.ctrlKey || event.metaKey || event.altKey) return;  // the browser's own
    // Tab moves through the page's controls (to the file picker) at the menu, where the
    // program has no use for it; at its other waits it is the program's key, as in the
    // window (any key ends the results).
    if (event.key === "Tab" && ["menu", "ended", ""].includes(hook.wait)) return;
    if (kNamedKeys.has(event.key)) {
      event.preventDefault();
      queueInput("key", event.key);
    } else if ([...event.key].length === 1) {
      // Typed here, not also through the text area's input event.
      event.preventDefault();
      queueInput("text", event.key);
    }
  });
  // Full-width letters, digits and signs typed at the file prompt mean their ASCII
  // selves, unless an opened file's name holds them as they are.
  function lineText(text) {
    const narrow = text.replace(/[\uff01-\uff5e]/g, (c) => String.fromCharCode(c.charCodeAt(0) - 0xfee0))
      .replace(/\u3000/g, " ");
    if (narrow === text || hook.files.some((name) => name.includes(text))) return text;
    return narrow;
  }
  keys.addEventListener("compositionupdate", (event) => showComposition(event.data || ""));
  keys.addEventListener("compositionend", (event) => {
    showComposition("");
    if (event.data) queueText(hook.lineInput ? lineText(event.data) : event.data);
    keys.value = "";
  });
  keys.addEventListener("input", (event) => {
    // Text that came without a key of its own (an on-screen keyboard, dictation).
    if (!event.isComposing && event.inputType === "insertText" && event.data) {
      queueText(hook.lineInput ? lineText(event.data) : event.data);
    }
    if (!event.isComposing) keys.value = "";
  });
  // A pasted name: its first line, as if typed.
  document.addEventListener("paste", (event) => {
    if (isPageControl(event.target) && event.target !== keys) return;
    const text = event.clipboardData?.getData("text/plain") || "";
    event.preventDefault();
    const line = text.split(/\r?\n/)[0];
    if (line) queueText(hook.lineInput ? lineText(line) : line);
  });
  // Focus follows the user: a click anywhere but on the page's controls sends the keys
  // to the program again.
  document.addEventListener("pointerdown", (event) => {
    startAudio();
    if (isPageControl(event.target)) return;
    if (event.target === screen || event.target === picture) event.preventDefault();
    focusKeys();
  });
  document.addEventListener("pointerup", (event) => {
    if (!isPageControl(event.target) && !String(getSelection())) focusKeys();
  });
  window.addEventListener("focus", focusKeys);

  // --- Touch controls: the set for the wait the program is in. ---
  const touchToggle = $("touch-toggle");
  function setTouch(on) {
    document.body.classList.toggle("touch", on);
    touchToggle.setAttribute("aria-pressed", String(on));
  }
  touchToggle.addEventListener("click", () => setTouch(!document.body.classList.contains("touch")));
  setTouch(matchMedia("(pointer: coarse)").matches);
  function showSet(wait) {
    for (const set of pad.querySelectorAll(".set")) set.hidden = set.dataset.wait !== wait;
  }
  pad.addEventListener("pointerdown", (event) => {
    // A tap keeps the keys where they were (no focus moves to the button).
    if (event.target.closest("button")) event.preventDefault();
  });
  pad.addEventListener("click", (event) => {
    const button = event.target.closest("button");
    if (!button || button.id === "again") return;
    startAudio();
    if (button.dataset.key) queueInput("key", button.dataset.key);
    if (button.dataset.text) queueText(button.dataset.text);
    if (button.dataset.name) typeFileName(button.dataset.name);
    // Within the tap, so that a phone shows its keyboard for the text field.
    focusKeys();
  });

  // --- Sound: the queue's entries as square waves on the audio clock. ---
  let audio = null;
  let masterGain = null;
  let audioOffsetSeconds = null;  // audio clock minus machine clock
  let lastAudioEnd = 0;
  let resuming = false;
  let rest = null;
  const notesWaitingForAudio = [];  // [start, frequency, sounding] on the machine clock
  let clockStartMs = performance.now();
  function machineNowSeconds() {
    return (performance.now() - clockStartMs) / 1000;
  }
  // Where it stands it keeps its room, so that nothing moves when it goes.
  function soundNotice(shown) {
    $("sound-notice").style.visibility = shown ? "visible" : "hidden";
  }
  function startAudio() {
    // Once the page's suspension has settled, notes that came meanwhile resume it.
    if ((audio && audio.state === "running") || resuming || rest?.settling()) return;
    try {
      if (!audio) {
        audio = new AudioContext();
        masterGain = new GainNode(audio, { gain: hook.muted ? 0 : 1 });
        masterGain.connect(audio.destination);
        hook.audioContext = audio;
        hook.masterGain = masterGain;
        rest = window.tfquizAudioRest({
          context: audio,
          quietSeconds: kAudioRestSeconds,
          lastEnd: () => lastAudioEnd,
          rested() {
            // Still running, the suspension refused: the notes that waited for it go on.
            if (audio.state === "running") return playWaitingNotes();
            if (audio.state === "suspended") hook.audio = "idle";
            if (notesWaitingForAudio.length > 0) startAudio();
          },
        });
        // A phone suspends the audio on an interruption; the next gesture resumes it.
        audio.addEventListener("statechange", () => {
          if (audio.state === "running") return;
          if (audio.state !== "suspended") rest.release();
          hook.audio = rest.resting() ? "idle" : audio.state;
        });
      }
    } catch (failure) {
      hook.audio = "unavailable";
      soundNotice(false);
      say("このブラウザーでは音が出ません。時間の進み方は同じです。",
          "No sound in this browser; the timing stays the same.");
      return;
    }
    resuming = true;
    audio.resume().catch(() => {}).then(() => {
      resuming = false;
      if (audio.state !== "running") {
        // Held by the browser after all: a gesture resumes it.
        if (rest.resting()) hook.audio = audio.state;
        rest.release();
        return;
      }
      rest.release();
      hook.audio = "running";
      soundNotice(false);
      playWaitingNotes();
      rest.active();  // and rests again when nothing comes to play
    });
  }
  // Notes that came while the audio was not running, played now in their places
  // relative to each other: the first of them at the audio clock's next moment.
  function playWaitingNotes() {
    const now = machineNowSeconds();
    const waiting = notesWaitingForAudio.splice(0)
      .filter(([start, , sounding]) => start + sounding > now - kLatestLateSeconds);
    if (waiting.length === 0) return;
    const earliest = Math.min(now, ...waiting.map(([start]) => start));
    if (lastAudioEnd < audio.currentTime) {
      audioOffsetSeconds = audio.currentTime + kAudioLeadSeconds - earliest;
    }
    for (const note of waiting) scheduleOnAudio(...note);
  }
  function scheduleOnAudio(startSeconds, frequencyHz, soundingSeconds) {
    if (frequencyHz <= 0 || soundingSeconds <= 0) return;
    if (!audio || audio.state !== "running" || resuming || rest.settling()) {
      if (hook.audio !== "unavailable") notesWaitingForAudio.push([startSeconds, frequencyHz, soundingSeconds]);
      if (audio && audio.state !== "running") startAudio();
      return;
    }
    const now = audio.currentTime;
    // A fresh mapping whenever the beeper was quiet, so the two clocks never drift apart.
    if (audioOffsetSeconds === null || lastAudioEnd < now) {
      audioOffsetSeconds = now + kAudioLeadSeconds - machineNowSeconds();
    }
    const begin = Math.max(now, startSeconds + audioOffsetSeconds);
    const end = startSeconds + soundingSeconds + audioOffsetSeconds;
    if (end <= begin) return;
    const oscillator = new OscillatorNode(audio, {
      type: "square",
      frequency: Math.min(frequencyHz, audio.sampleRate / 2),
    });
    const gain = new GainNode(audio, { gain: kVolume });
    oscillator.connect(gain).connect(masterGain);
    oscillator.start(begin);
    oscillator.stop(end);
    hook.scheduled.push([begin, end, frequencyHz]);
    lastAudioEnd = Math.max(lastAudioEnd, end);
    rest.active();
  }

  // --- Files: into the program's directory, where TF.QST, /D and menu key 3 look. ---
  let runtimeReady = false;
  const filesWaiting = [];
  // Why a name cannot name a file in the program's directory, in Japanese and in
  // English; null when it can.
  function refusedName(name) {
    if (name === "") return ["名前のないファイルは開けません。", "A file without a name cannot be loaded."];
    if (name === "." || name === "..")
      return ["「" + name + "」はディレクトリで、ファイルではありません。", "「" + name + "」 names a directory, not a file."];
    if (/[\/\\]/.test(name))
      return ["「" + name + "」はパスです。開けるのはファイルの名前だけです。",
              "「" + name + "」 is a path; only the name of a file can be loaded."];
    // A NUL would cut it short in the program's folder; no prompt types the others.
    if (/[\x00-\x1f\x7f]/.test(name))
      return ["名前に制御文字の入ったファイルは開けません。", "A file whose name holds a control character cannot be loaded."];
    return null;
  }
  hook.refusedName = refusedName;  // web/share-link.js asks it of a link's name
  // Asked of the program's own rules; a plain call, which the program's sleep allows.
  function dosSafeName(name) {
    const bytes = new TextEncoder().encode(name + "\0");
    const at = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, at);
    const result = Module._tf_dos_safe_name(at);
    Module._free(at);
    const heap = Module.HEAPU8;
    let end = result;
    while (heap[end] !== 0) end++;
    return new TextDecoder().decode(heap.subarray(result, end));
  }
  function storedName(name) {
    if (hook.renamed[name]) return hook.renamed[name];
    const safe = dosSafeName(name);
    if (safe === name) return name;
    // Another file may already hold the short name.
    const dot = safe.lastIndexOf(".");
    const [stem, extension] = dot > 0 ? [safe.slice(0, dot), safe.slice(dot)] : [safe, ""];
    let candidate = safe;
    for (let n = 2; hook.files.includes(candidate); n++) candidate = stem.slice(0, 6) + "~" + n + extension;
    return candidate;
  }
  function fileButton(name, inLine) {
    const button = document.createElement("button");
    button.type = "button";
    button.dataset.name = name;
    button.textContent = inLine ? name : "▶ " + name;
    button.title = "「" + name + "」で遊ぶ (play this file)";
    return button;
  }
  // In the list of opened files each has a button that removes it too.
  function openedEntry(name) {
    const entry = document.createElement("span");
    entry.className = "opened-file";
    const remove = document.createElement("button");
    remove.type = "button";
    remove.className = "remove";
    remove.dataset.remove = name;
    remove.textContent = "✕";
    remove.setAttribute("aria-label", "「" + name + "」を消す (remove " + name + ")");
    remove.title = remove.getAttribute("aria-label");
    entry.append(fileButton(name, false), remove);
    return entry;
  }
  function listFiles() {
    opened.replaceChildren(...hook.files.map(openedEntry));
    lineFiles.replaceChildren(...hook.files.map((file) => fileButton(file, true)));
  }
  function listFile(name) {
    if (!hook.files.includes(name)) hook.files.push(name);
    listFiles();
  }
  // Gone from the list, from the program's folder and (web/kept-files.js) from the
  // browser's storage.
  function removeFile(name) {
    const at = hook.files.indexOf(name);
    if (at < 0) return;
    hook.files.splice(at, 1);
    for (const [original, stored] of Object.entries(hook.renamed)) if (stored === name) delete hook.renamed[original];
    if (pendingPlay === name) pendingPlay = null;
    if (hook.chosen === name) hook.chosen = null;  // nothing left to share of it
    if (nameToType === name) nameToType = null;
    const path = kQuestionDirectory + name;
    if (Module.FS.analyzePath(path).exists) Module.FS.unlink(path);
    listFiles();
    document.dispatchEvent(new CustomEvent("tfquiz:file-removed", { detail: { name } }));
    say("「" + name + "」を消しました。", "Removed " + name + ".");
  }
  // A file kept from an earlier visit, back in the program's folder before it starts.
  window.tfquizFiles = {
    restored(name, original) {
      if (original !== name) hook.renamed[original] = name;
      listFile(name);
    },
  };
  function putFile(name, bytes) {
    if (!runtimeReady) {
      // A name dropped again before the start replaces the one waiting.
      const waiting = filesWaiting.findIndex(([waitingName]) => waitingName === name);
      if (waiting >= 0) filesWaiting.splice(waiting, 1);
      filesWaiting.push([name, bytes]);
      return;
    }
    const stored = storedName(name);
    // The old contents go before the new ones come, so that a file dropped again is
    // held once.
    if (hook.files.includes(stored)) Module.FS.unlink(kQuestionDirectory + stored);
    Module.FS.writeFile(kQuestionDirectory + stored, bytes);
    if (stored !== name) hook.renamed[name] = stored;
    listFile(stored);
    document.dispatchEvent(new CustomEvent("tfquiz:file-stored", { detail: { name: stored, original: name, bytes } }));
    pendingPlay = stored;
    const renamed = stored !== name ? "(この名前では開けないので「" + stored + "」として置きました) " : "";
    const renamedEn = stored !== name ? "(stored as " + stored + ", the name the program can open) " : "";
    if (hook.wait === "menu") playFile(stored);
    else if (hook.wait === "line") {
      // The prompt is up already: the name goes into it.
      pendingPlay = null;
      typeFileName(stored);
      say("「" + stored + "」を選びました " + renamed, renamedEn + "chosen.");
    } else {
      say("「" + stored + "」を開きました " + renamed + "— メニューに戻ると始まります。",
          renamedEn + "ready: it is chosen when the menu is back.");
    }
  }
  // A file is played in one step: the page gives the menu's choice 3 and the name, as
  // the user would type them, so that the program's own file row and error messages
  // stay as they are; the menu then offers the test.
  let pendingPlay = null;
  let nameToType = null;  // typed once the program reads the line
  function typeFileName(name) {
    hook.chosen = name;
    queueText(name);
    queueInput("key", "Enter");
  }
  function playFile(name) {
    pendingPlay = null;
    nameToType = name;
    queueText("3");
    const original = Object.keys(hook.renamed).find((key) => hook.renamed[key] === name);
    say("「" + name + "」を選びました" + (original ? "(元の名前「" + original + "」)" : "") + "。1 か 2 で始めます。",
        "Chosen" + (original ? " (stored under this name)" : "") + "; press 1 or 2 to start.");
    focusKeys();
  }
  opened.addEventListener("click", (event) => {
    const button = event.target.closest("button");
    if (!button) return;
    if (button.dataset.remove) {
      removeFile(button.dataset.remove);
      return;
    }
    startAudio();
    if (hook.wait === "menu") playFile(button.dataset.name);
    else if (hook.wait === "line") typeFileName(button.dataset.name);
    else {
      pendingPlay = button.dataset.name;
      say("「" + pendingPlay + "」はメニューに戻ると選ばれます。", "It is chosen when the menu is back.");
    }
  });
  async function openFile(file) {
    if (!file) return;
    // A name from the browser never holds a separator; the check keeps it so.
    const refusal = refusedName(file.name);
    if (refusal) {
      say(refusal[0], refusal[1], true);
      return;
    }
    putFile(file.name, new Uint8Array(await file.arrayBuffer()));
    focusKeys();
  }
  picker.addEventListener("change", () => {
    for (const file of picker.files) openFile(file);
    picker.value = "";
  });
  let dragDepth = 0;
  document.addEventListener("dragenter", (event) => {
    event.preventDefault();
    if (++dragDepth === 1) {
      document.body.classList.add("dragging");
      say("問題ファイルをここに落としてください。", "Drop the question file here.");
    }
  });
  document.addEventListener("dragleave", () => {
    if (--dragDepth === 0) document.body.classList.remove("dragging");
  });
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    dragDepth = 0;
    document.body.classList.remove("dragging");
    for (const file of event.dataTransfer.files) openFile(file);
  });

  // ?file=NAME: a question file served beside the page, loaded as if by /D NAME.
  const servedName = new URLSearchParams(location.search).get("file");
  const servedNameIsPlain =
    servedName !== null && /^[^\/\\:?#]+$/.test(servedName) && refusedName(servedName) === null;
  if (servedName !== null && !servedNameIsPlain) {
    const [ja, en] = refusedName(servedName) ||
      ["「" + servedName + "」には : ? # が入っています。", "「" + servedName + "」 holds : ? or #."];
    say("?file= にはページと同じ場所のファイル名だけを書きます。" + ja,
        "?file= takes the name of a file beside the page, without a path: " + en, true);
  }
  const programArguments = servedNameIsPlain ? ["/D" + servedName] : [];

  // --- Loading, and a part that is missing or fails: one line on the page. ---
  let started = false;
  function partFailed(what) {
    if (started) return;
    say("読み込めませんでした: " + what + "。ページを読み込み直してください。",
        "Could not load " + what + "; reload the page.", true);
    hook.loadFailure = what;
  }
  // A script that cannot be loaded fires its error at the element, which does not
  // bubble: caught on the way down. (The page's policy allows no inline handler.)
  window.addEventListener("error", (event) => {
    if (event.target instanceof HTMLScriptElement) partFailed(event.target.src.split("/").pop());
  }, true);
  window.addEventListener("error", (event) => partFailed(event.message || "tfquiz"));
  window.addEventListener("unhandledrejection", (event) => partFailed(String(event.reason?.message || event.reason)));
  // Loading's progress never takes the place of a refusal or a failure already said.
  function sayLoading(japanese, english) {
    if (!status.classList.contains("alert")) say(japanese, english);
  }
  sayLoading("読み込み中…", "Loading…");

  // --- The end, and a new start. ---
  function programEnded(exitStatus, message) {
    blink.stop();
    hook.ended = { exitStatus, message };
    hook.wait = "ended";
    hook.lineInput = false;
    document.body.classList.add("ended");
    showSet("ended");
    if (document.activeElement === keys) keys.blur();
    if (message) say("プログラムが止まりました: " + message, "The program stopped.", true);
    else say("終わりました。「もう一度」で始めます。", "The program has ended; start again with もう一度.");
  }
  function startAgain() {
    if (!hook.ended) return;
    hook.ended = null;
    hook.runs++;
    inputs.length = 0;
    document.body.classList.remove("ended");
    showSet("");
    say("");
    stage.focus({ preventScroll: true });
    // The program's globals are set up anew by main; the files stay where they are.
    setTimeout(() => Module.callMain(programArguments), 0);
  }
  $("again").addEventListener("click", startAgain);

  window.Module = {
    arguments: programArguments,
    setStatus(text) {
      if (started) return;
      const progress = /\((\d+)\/(\d+)\)/.exec(text || "");
      if (progress && Number(progress[2]) > 0) {
        const percent = Math.floor((100 * Number(progress[1])) / Number(progress[2]));
        sayLoading("読み込み中… " + percent + "%", "Loading… " + percent + "%");
      }
    },
    onAbort(what) {
      partFailed(String(what));
    },
    preRun: [
      () => {
        if (!servedNameIsPlain) return;
        Module.addRunDependency("served question file");
        const url = new URL(encodeURIComponent(servedName), document.baseURI).href;
        let type = null;
        fetch(url)
          .then((response) => {
            if (!response.ok) throw new Error(response.status + " " + response.statusText);
            type = response.headers.get("content-type");
            return response.arrayBuffer();
          })
          .then((bytes) => {
            Module.FS.writeFile(kQuestionDirectory + servedName, new Uint8Array(bytes));
            hook.chosen = servedName;
            // Kept (web/kept-files.js) under the address asked for, not the one a
            // redirect ended at: the service worker looks for it there.
            document.dispatchEvent(new CustomEvent("tfquiz:file-served", { detail: { url, bytes, type } }));
          })
          .catch((failure) => {
            say("「" + servedName + "」を取って来られません: " + failure.message,
                "Cannot fetch " + servedName + ": " + failure.message, true);
          })
          .finally(() => Module.removeRunDependency("served question file"));
      },
    ],
    onRuntimeInitialized() {
      runtimeReady = true;
      started = true;
      if (status.textContent.startsWith("読み込み中")) say("");
      if (hook.audio !== "running") soundNotice(true);
      for (const [name, bytes] of filesWaiting.splice(0)) putFile(name, bytes);
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    tfPage: {
      clockStarted(startMs) {
        clockStartMs = startMs;
      },
      showFrame(rgba, firstRow, endRow, blinkRows, blinkLooks, textBlinks, cursorBlinks) {
        blink.frame(rgba, firstRow, endRow, blinkRows, blinkLooks, textBlinks, cursorBlinks);
        if (hook.frames++ === 0) hook.navigationToFirstFrameMs = performance.now();
      },
      showTextRow(row, text) {
        reader.children[row - 1].textContent = text;
      },
      placeTextInput(row, column) {
        // Under the cursor's cell, where an input method shows its composition.
        textInputCell = [row, column];
        placeTextInput();
      },
      waitForInput(timeoutMs) {
        if (inputs.length > 0) return Promise.resolve();
        return new Promise((resolve) => {
          let timer = null;
          wake = () => {
            wake = null;
            hook.programWakes++;
            if (timer !== null) clearTimeout(timer);
            resolve();
          };
          if (timeoutMs >= 0) timer = setTimeout(wake, timeoutMs);
        });
      },
      takeInput() {
        return inputs.shift() || null;
      },
      playSound(startSeconds, frequencyHz, soundingSeconds, lengthSeconds) {
        hook.notes.push([startSeconds, frequencyHz, soundingSeconds, lengthSeconds]);
        scheduleOnAudio(startSeconds, frequencyHz, soundingSeconds);
      },
      waitingForKey(waiting, machineSeconds) {
        if (waiting && !hook.waitingForKey) hook.keyWaits++;
        hook.waitingForKey = waiting;
        hook.machineSeconds = machineSeconds;
      },
      programWaits(wait) {
        hook.wait = wait;
        showSet(wait);
        if (wait === "menu" && pendingPlay) playFile(pendingPlay);
        if (wait === "line" && nameToType) {
          typeFileName(nameToType);
          nameToType = null;
        }
      },
      lineInput(reading) {
        if (hook.lineInput && !reading) hook.linesRead++;
        hook.lineInput = reading;
        if (!reading) showComposition("");
        // Out of the text field, an input method stops composing.
        focusKeys();
      },
      programEnded,
    },
  };
  fitPicture();
  focusKeys();
})();
