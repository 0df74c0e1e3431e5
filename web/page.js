// The page around the program (tfquiz.js): the canvas, the keyboard and the input
// method, Web Audio for the beeper, the question files the user opens. The program
// reaches it through Module.tfPage; window.tfquiz reports what the page shows, for
// the page's tests.
"use strict";

(function () {
  const kWidth = 640;
  const kHeight = 400;
  // The beeper is heard this long after the machine clock: an entry queued at the
  // machine's now still lies ahead on the audio clock and sounds whole.
  const kAudioLeadSeconds = 0.05;
  const kVolume = 0.12;
  const kQuestionDirectory = "/files/";

  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const keys = document.getElementById("keys");
  const soundNotice = document.getElementById("sound-notice");
  const dropNotice = document.getElementById("drop-notice");
  const status = document.getElementById("status");
  const picker = document.getElementById("file-picker");
  const image = context.createImageData(kWidth, kHeight);

  const hook = (window.tfquiz = {
    frames: 0,
    cursorShown: false,
    blinkingTextShown: true,
    waitingForKey: false,
    keyWaits: 0,  // how many times the program has begun to wait for a key
    machineSeconds: 0,
    notes: [],
    files: [],
    ended: null,
    audio: "waiting for a gesture",
    navigationToFirstFrameMs: null,
  });

  // --- Picture: the largest whole number of device pixels per machine pixel. ---
  function fitCanvas() {
    const stage = canvas.parentElement;
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.max(
      1,
      Math.floor(Math.min((stage.clientWidth * ratio) / kWidth, (stage.clientHeight * ratio) / kHeight)),
    );
    canvas.style.width = (kWidth * scale) / ratio + "px";
    canvas.style.height = (kHeight * scale) / ratio + "px";
  }
  let textInputCell = [1, 1];
  function placeKeys() {
    const scale = canvas.clientWidth / kWidth;
    const [row, column] = textInputCell;
    keys.style.left = canvas.offsetLeft + (column - 1) * 8 * scale + "px";
    keys.style.top = canvas.offsetTop + (row - 1) * 16 * scale + "px";
    keys.style.height = 16 * scale + "px";
  }
  window.addEventListener("resize", () => {
    fitCanvas();
    placeKeys();
  });
  fitCanvas();

  // --- Input: queued for the program, which takes it when it next wakes. ---
  const inputs = [];
  let wake = null;
  function queueInput(kind, value) {
    inputs.push({ kind, value });
    if (wake) wake();
  }
  const kNamedKeys = new Set([
    "Enter", "Escape", "Backspace", "Tab", "Delete", "ArrowUp", "ArrowDown", "ArrowRight", "ArrowLeft",
  ]);
  // Taken on the whole page: a click beside the screen (the help, the status) leaves
  // the focus on the page, and the next key brings it back to the field.
  document.addEventListener("keydown", (event) => {
    if (event.target !== keys && event.target !== document.body) return;  // another control's
    if (event.target !== keys) focusKeys();
    startAudio();
    // An input method's keys compose; their text comes whole at the composition's end.
    if (event.isComposing || event.keyCode === 229) return;
    if (event.ctrlKey || event.metaKey || event.altKey) return;  // the browser's own
    if (kNamedKeys.has(event.key)) {
      event.preventDefault();
      queueInput("key", event.key);
    } else if ([...event.key].length === 1) {
      // Typed here, not also through the text area's input event.
      event.preventDefault();
      queueInput("text", event.key);
    }
  });
  keys.addEventListener("compositionend", (event) => {
    if (event.data) queueInput("text", event.data);
    keys.value = "";
  });
  keys.addEventListener("input", (event) => {
    // Text that came without a key of its own (an on-screen keyboard, dictation).
    if (!event.isComposing && event.inputType === "insertText" && event.data) {
      queueInput("text", event.data);
    }
    if (!event.isComposing) keys.value = "";
  });
  function focusKeys() {
    keys.focus({ preventScroll: true });
  }
  canvas.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    startAudio();
    focusKeys();
  });
  document.addEventListener("pointerdown", startAudio);
  window.addEventListener("focus", focusKeys);

  // --- Sound: the queue's entries as square waves on the audio clock. ---
  let audio = null;
  let audioOffsetSeconds = null;  // audio clock minus machine clock
  let lastAudioEnd = 0;
  let clockStartMs = performance.now();
  function machineNowSeconds() {
    return (performance.now() - clockStartMs) / 1000;
  }
  function startAudio() {
    if (audio && audio.state === "running") return;
    try {
      audio = audio || new AudioContext();
    } catch (failure) {
      hook.audio = "unavailable";
      soundNotice.textContent = "No sound in this browser; the timing stays the same.";
      return;
    }
    audio.resume().then(() => {
      if (audio.state !== "running") return;
      hook.audio = "running";
      soundNotice.hidden = true;
    });
  }
  function scheduleOnAudio(startSeconds, frequencyHz, soundingSeconds) {
    if (!audio || audio.state !== "running" || frequencyHz <= 0 || soundingSeconds <= 0) return;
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
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start(begin);
    oscillator.stop(end);
    lastAudioEnd = Math.max(lastAudioEnd, end);
  }

  // --- Files: into the program's directory, where TF.QST, /D and menu key 3 look. ---
  let runtimeReady = false;
  const filesWaiting = [];
  function putFile(name, bytes) {
    if (!runtimeReady) {
      filesWaiting.push([name, bytes]);
      return;
    }
    Module.FS.writeFile(kQuestionDirectory + name, bytes);
    hook.files.push(name);
    status.textContent = "「" + name + "」 is ready: press 3 on the menu, type " + name + " and Enter.";
  }
  async function openFile(file) {
    // A name from the browser never holds a separator; the check keeps it so.
    if (!file || /[\/\\]/.test(file.name) || file.name === "." || file.name === "..") return;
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
      dropNotice.hidden = false;
    }
  });
  document.addEventListener("dragleave", () => {
    if (--dragDepth === 0) {
      document.body.classList.remove("dragging");
      dropNotice.hidden = true;
    }
  });
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    dragDepth = 0;
    document.body.classList.remove("dragging");
    dropNotice.hidden = true;
    for (const file of event.dataTransfer.files) openFile(file);
  });

  // ?file=NAME: a question file served beside the page, loaded as if by /D NAME.
  const servedName = new URLSearchParams(location.search).get("file");
  const servedNameIsPlain = servedName && /^[^\/\\:?#]+$/.test(servedName) && servedName !== "..";
  if (servedName && !servedNameIsPlain) {
    status.textContent = "?file= takes the name of a file beside the page, without a path.";
  }

  window.Module = {
    arguments: servedNameIsPlain ? ["/D" + servedName] : [],
    preRun: [
      () => {
        if (!servedNameIsPlain) return;
        Module.addRunDependency("served question file");
        fetch(encodeURIComponent(servedName))
          .then((response) => {
            if (!response.ok) throw new Error(response.status + " " + response.statusText);
            return response.arrayBuffer();
          })
          .then((bytes) => Module.FS.writeFile(kQuestionDirectory + servedName, new Uint8Array(bytes)))
          .catch((failure) => {
            status.textContent = "Cannot fetch " + servedName + ": " + failure.message;
          })
          .finally(() => Module.removeRunDependency("served question file"));
      },
    ],
    onRuntimeInitialized() {
      runtimeReady = true;
      for (const [name, bytes] of filesWaiting.splice(0)) putFile(name, bytes);
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    tfPage: {
      clockStarted(startMs) {
        clockStartMs = startMs;
      },
      showFrame(rgba, firstRow, endRow, cursorShown, blinkingTextShown) {
        if (endRow > firstRow) {
          image.data.set(rgba.subarray(firstRow * kWidth * 4, endRow * kWidth * 4), firstRow * kWidth * 4);
          context.putImageData(image, 0, 0, 0, firstRow, kWidth, endRow - firstRow);
        }
        hook.cursorShown = cursorShown;
        hook.blinkingTextShown = blinkingTextShown;
        if (hook.frames++ === 0) hook.navigationToFirstFrameMs = performance.now();
      },
      placeTextInput(row, column) {
        // Under the cursor's cell, where an input method shows its composition.
        textInputCell = [row, column];
        placeKeys();
      },
      waitForInput(timeoutMs) {
        if (inputs.length > 0) return Promise.resolve();
        return new Promise((resolve) => {
          let timer = null;
          wake = () => {
            wake = null;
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
      programEnded(exitStatus, message) {
        hook.ended = { exitStatus, message };
        status.textContent =
          (message ? "The program stopped: " + message + ". " : "The program has ended. ") +
          "Reload the page to start again.";
      },
    },
  };
  focusKeys();
})();
