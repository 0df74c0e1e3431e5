// Figures of the web page in Debian's headless Chromium, as one JSON line:
//   firstFrameMs  navigation to the first frame on the canvas (median of 5 loads)
//   idleCpuMs     CPU time of the page's renderer process over 5 s at the menu
//   node bench/web_page.mjs SITE_DIR      (playwright-core from tests/web, npm ci there)
import { launchBrowser, nextKeyWait, openPage, serveSite } from "../tests/web/support.mjs";

const kLoads = 5;
const kIdleSeconds = 5;

const site = await serveSite();
const browser = await launchBrowser();
try {
  const firstFrames = [];
  let page;
  for (let load = 0; load < kLoads; ++load) {
    page = await openPage(browser.context, site.url + "?load=" + load);
    await page.waitForFunction(() => tfquiz.navigationToFirstFrameMs !== null, null, { timeout: 30000 });
    firstFrames.push(await page.evaluate(() => tfquiz.navigationToFirstFrameMs));
  }
  firstFrames.sort((a, b) => a - b);

  await nextKeyWait(page, 0);  // at the menu, the cursor blinking
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send("Performance.enable");
  const processTime = async () =>
    (await cdp.send("Performance.getMetrics")).metrics.find((metric) => metric.name === "ProcessTime").value;
  const before = await processTime();
  const started = Date.now();
  await new Promise((done) => setTimeout(done, kIdleSeconds * 1000));  // the figure is the idle time itself
  const cpuSeconds = (await processTime()) - before;
  const wallSeconds = (Date.now() - started) / 1000;
  console.log(JSON.stringify({
    firstFrameMs: firstFrames[Math.floor(kLoads / 2)],
    idleCpuMs: (cpuSeconds * 1000 * kIdleSeconds) / wallSeconds,
  }));
} finally {
  await browser.close();
  site.close();
}
