// How long a URL Debian's Chromium keeps, which bounds what a shared link
// (web/share-link.js) may hold: the longest that a navigation keeps, found by halving,
// then whether a reload, the way back, a link clicked and a window opened keep it
// too, at that length and one more. Not a test (node --test does not run it):
//   cd tests/web && node measure-url-limit.mjs
import { createServer } from "node:http";
import { chromium } from "playwright-core";

const server = createServer((request, response) => {
  response.writeHead(200, { "content-type": "text/html" });
  response.end("<!DOCTYPE html><title>url</title><p>url</p>");
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.TF_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--headless", "--disable-gpu"],
});
const context = await browser.newContext();
const page = await context.newPage();

const urlOf = (length) => base + "#q1=A~" + "A".repeat(length - base.length - 6);
const kept = async (length) => (await page.evaluate(() => location.href.length).catch(() => 0)) === length;

async function byNavigation(length) {
  try {
    await page.goto(urlOf(length), { timeout: 15000 });
    return await kept(length);
  } catch {
    return false;
  }
}

async function everyWay(length) {
  const url = urlOf(length);
  const ways = { navigation: await byNavigation(length) };
  await page.reload().catch(() => {});
  ways.reload = await kept(length);
  await page.goto(base + "?elsewhere");
  await page.goBack().catch(() => {});
  ways.back = await kept(length);
  await page.goto(base);
  await page.evaluate((href) => {
    const link = Object.assign(document.createElement("a"), { href, id: "link", textContent: "link" });
    document.body.append(link);
  }, url);
  await Promise.all([page.waitForURL((at) => at.hash !== "", { timeout: 15000 }).catch(() => {}), page.click("#link")]);
  ways.click = await kept(length);
  const [opened] = await Promise.all([
    context.waitForEvent("page", { timeout: 15000 }),
    page.evaluate((href) => window.open(href), url),
  ]);
  await opened.waitForLoadState().catch(() => {});
  ways.window = (await opened.evaluate(() => location.href.length).catch(() => 0)) === length;
  await opened.close();
  return ways;
}

let good = 1024;
let bad = 64 * 1024 * 1024;
while (bad - good > 1) {
  const middle = Math.floor((good + bad) / 2);
  if (await byNavigation(middle)) good = middle;
  else bad = middle;
}
console.log(`the longest URL a navigation keeps: ${good} characters`);
for (const length of [good, good + 1]) console.log(length, JSON.stringify(await everyWay(length)));
await browser.close();
server.close();
