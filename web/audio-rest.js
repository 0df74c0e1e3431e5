// The page's audio at rest: a running AudioContext renders on its own thread all the
// time, silence too (some 60 ms of CPU in 5 s at the menu), so the page suspends it once
// the beeper has been quiet for a while; the next note resumes it by the path that
// resumes it after the browser's own suspension. The page's suspension is told apart
// from the browser's, which only a gesture may end on some phones.
"use strict";

// tfquizAudioRest({ context, quietSeconds, lastEnd, rested }): lastEnd() is where the
// last note scheduled ends on the audio clock; rested() is told when a suspension of the
// page's own has settled, whatever came of it.
window.tfquizAudioRest = function createAudioRest({ context, quietSeconds, lastEnd, rested }) {
  let timer = null;
  let resting = false;  // suspended by the page, or being so
  let settling = false;  // the page's suspension is under way

  function check() {
    timer = null;
    if (context.state !== "running" || settling) return;
    const left = lastEnd() + quietSeconds - context.currentTime;
    if (left > 0) {
      watch(left);
      return;
    }
    resting = true;
    settling = true;
    context.suspend().catch(() => {}).then(() => {
      settling = false;
      if (context.state !== "suspended") resting = false;
      rested();
    });
  }
  function watch(seconds) {
    timer = setTimeout(check, Math.ceil(seconds * 1000));
  }

  return {
    // The context runs, or has been given a note: it rests once quiet for long enough.
    active() {
      if (timer === null && !settling) watch(Math.max(0, lastEnd() - context.currentTime) + quietSeconds);
    },
    // Whether the context is suspended by the page (not by the browser), or being so.
    resting: () => resting,
    // While the page's suspension is under way the context takes no note: one given now
    // would stand still on a clock about to stop.
    settling: () => settling,
    // The context runs again, or something else than the page holds it.
    release() {
      resting = false;
    },
  };
};
