// Figures of the web page in Debian's headless Chromium, as one JSON line:
//   firstFrameMs  navigation to the first frame on the canvas (median of 5 loads)
//   idleCpuMs     CPU time of the page's renderer process (all threads) over 5 s at the
//                 menu (the renderer that worked most while the page loaded)
//   afterSoundsCpuMs  the same at the menu again after a test played by keys, its
//                 sounds and those of the title's sweep over (so the audio has started),
//                 measured from kQuietSettleMs after the last note ended
//   blankCpuMs    the same of a blank page, measured in the same tab in turn with it
//   idleAllRenderersMs, blankAllRenderersMs  the same of all renderers together
//   idleGpuProcessMs, blankGpuProcessMs  the same of the GPU process (which composites)
//   idleProcessTimeMs, idleTaskMs, idleScriptMs  the menu's figures of Chromium's own
//                 metrics (ProcessTime, main-thread task and script time) over the 5 s
// Each of the last five is the median of kRounds rounds, each round a blank page then
// the menu, then the test and the menu after it, so that all see the same machine at the
// same time.
//   node bench/web_page.mjs SITE_DIR      (playwright-core from tests/web, npm ci there)
import { readdirSync, readFileSync } from "node:fs";
import { launchBrowser, nextKeyWait, openPage, pressKeys, serveSite } from "../tests/web/support.mjs";

const kLoads = 5;
const kRounds = 7;
const kIdleSeconds = 5;
// What a page still does just after its load (compiling, collecting) is not idling.
const kSettleMs = 1000;
// Nor is what follows the last note at once: the audio's own tail, and the page may let
// the audio clock run a little longer in case another note comes.
const kQuietSettleMs = 2500;
// From the menu: the full test, the first question answered, the test stopped there
// (its results, with their closing tune), and a key back to the menu.
const kTestKeys = ["1", "1", "e", " "];

// Nanoseconds on a CPU of each process below this one of a --type (renderer,
// gpu-process), pid -> all its threads, from the kernel's scheduler statistics, which
// count to the nanosecond (the metrics' ProcessTime counts in ticks of 10 ms).
function cpuNsOfType(type) {
  const found = new Map();
  const walk = (pid) => {
    const children = [];
    try {
      // A child of the zygote writes its arguments as one line.
      const counted = readFileSync(`/proc/${pid}/cmdline`, "utf8").split(/[\0 ]/).includes(`--type=${type}`);
      let total = 0;
      for (const task of readdirSync(`/proc/${pid}/task`)) {
        children.push(...readFileSync(`/proc/${pid}/task/${task}/children`, "utf8").split(" ").filter(Boolean));
        // Every thread: the compositor's and the raster's too.
        if (counted) total += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, "utf8").split(" ")[0]);
      }
      if (counted) found.set(pid, total);
    } catch {
      return;  // gone meanwhile
    }
    children.forEach(walk);
  };
  walk(process.pid);
  return found;
}
const sum = (map) => [...map.values()].reduce((a, b) => a + b, 0);
// The renderer that worked most between two readings: the one of the page just loaded.
function busiest(before, after) {
  let pid = null;
  for (const [candidate, ns] of after)
    if (pid === null || ns - (before.get(candidate) ?? 0) > after.get(pid) - (before.get(pid) ?? 0)) pid = candidate;
  return pid;
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const site = await serveSite({ "blank.html": "<!DOCTYPE html><html lang=en><title>blank</title></html>" });
// Without the service worker, which caches the site in a renderer of its own now and
// then and is no part of the page's idling.
const browser = await launchBrowser({ serviceWorkers: "block" });
try {
  const firstFrames = [];
  let page;
  for (let load = 0; load < kLoads; ++load) {
    page = await openPage(browser.context, site.url + "?load=" + load);
    await page.waitForFunction(() => tfquiz.navigationToFirstFrameMs !== null, null, { timeout: 30000 });
    firstFrames.push(await page.evaluate(() => tfquiz.navigationToFirstFrameMs));
  }

  const cdp = await browser.context.newCDPSession(page);
  await cdp.send("Performance.enable");
  const metrics = async () =>
    Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  // Milliseconds of CPU over kIdleSeconds of the page loaded since loadBefore (the
  // renderers' readings before it was), scaled to exactly that time.
  async function idle(loadBefore, settleMs = kSettleMs) {
    await sleep(settleMs);
    const before = await metrics();
    const [renderersBefore, gpuBefore] = [cpuNsOfType("renderer"), cpuNsOfType("gpu-process")];
    const tab = busiest(loadBefore, renderersBefore);
    const started = Date.now();
    await sleep(kIdleSeconds * 1000);  // the figure is the idle time itself
    const [renderersAfter, gpuAfter] = [cpuNsOfType("renderer"), cpuNsOfType("gpu-process")];
    const after = await metrics();
    const scale = (kIdleSeconds * 1000) / (Date.now() - started);
    const spent = (name) => (after[name] - before[name]) * 1000 * scale;
    const ms = (ns) => (ns / 1e6) * scale;
    return {
      cpu: ms((renderersAfter.get(tab) ?? 0) - (renderersBefore.get(tab) ?? 0)),
      renderers: ms(sum(renderersAfter) - sum(renderersBefore)),
      gpu: ms(sum(gpuAfter) - sum(gpuBefore)),
      processTime: spent("ProcessTime"),
      task: spent("TaskDuration"),
      script: spent("ScriptDuration"),
    };
  }
  const blank = [], menu = [], afterSounds = [];
  for (let round = 0; round < kRounds; ++round) {
    let loadBefore = cpuNsOfType("renderer");
    await page.goto(site.url + "blank.html");
    blank.push(await idle(loadBefore));
    loadBefore = cpuNsOfType("renderer");
    await page.goto(site.url + "?round=" + round);
    const menuWait = await nextKeyWait(page, 0);  // at the menu, the cursor blinking
    menu.push(await idle(loadBefore));
    await pressKeys(page, kTestKeys, menuWait - 1);
    if ((await page.evaluate(() => [tfquiz.wait, tfquiz.scheduled.length > 0].join())) !== "menu,true")
      throw new Error("the test's keys did not lead back to the menu with sound");
    await page.waitForFunction(() => {
      const audio = tfquiz.audioContext;
      return audio.currentTime > Math.max(...tfquiz.scheduled.map(([, end]) => end));
    }, null, { timeout: 30000 });
    afterSounds.push(await idle(loadBefore, kQuietSettleMs));
  }
  const figure = (rounds, key) => median(rounds.map((round) => round[key]));
  console.log(JSON.stringify({
    firstFrameMs: median(firstFrames),
    idleCpuMs: figure(menu, "cpu"),
    blankCpuMs: figure(blank, "cpu"),
    afterSoundsCpuMs: figure(afterSounds, "cpu"),
    idleAllRenderersMs: figure(menu, "renderers"),
    afterSoundsAllRenderersMs: figure(afterSounds, "renderers"),
    blankAllRenderersMs: figure(blank, "renderers"),
    idleGpuProcessMs: figure(menu, "gpu"),
    blankGpuProcessMs: figure(blank, "gpu"),
    idleProcessTimeMs: figure(menu, "processTime"),
    idleTaskMs: figure(menu, "task"),
    idleScriptMs: figure(menu, "script"),
    rounds: Object.fromEntries(Object.entries({ menu, afterSounds, blank })
      .map(([name, rounds]) => [name, rounds.map((m) => Math.round(m.cpu * 10) / 10)])),
  }));
} finally {
  await browser.close();
  site.close();
}
