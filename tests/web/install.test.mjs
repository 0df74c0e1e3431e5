// The page kept by the browser, in Debian's headless Chromium: Chromium finds it
// installable (its manifest and icons), its service worker keeps it so that after one
// visit a test plays with the network gone (a file of ?file= too), a new build takes the old one's place when
// the user says so, and everything runs under the page's Content-Security-Policy.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import {
  canvasDifferences, launchBrowser, nextKeyWait, openPage, pressKeys, runHeadless, serveSite, siteDir,
  snapshotPair, sourceDir,
} from "./support.mjs";

const kDeadlineMs = 30000;

// Two questions in Shift-JIS, written out by hand: 月は…, ,2 and 水は…, ,1.
const kTwoQuestions = Buffer.concat([
  Buffer.from([0x8c, 0x8e, 0x82, 0xcd, 0x8d, 0xbb, 0x82, 0xc5, 0x82, 0xc5, 0x82, 0xab, 0x82, 0xc4, 0x82, 0xa2, 0x82, 0xe9, 0x81, 0x42]),
  Buffer.from(",2\r\n"),
  Buffer.from([0x90, 0x85, 0x82, 0xcd, 0x90, 0x85, 0x91, 0x66, 0x82, 0xc6, 0x8e, 0x5f, 0x91, 0x66, 0x82, 0xc5, 0x82, 0xc5, 0x82, 0xab, 0x82, 0xc4, 0x82, 0xa2, 0x82, 0xe9, 0x81, 0x42]),
  Buffer.from(",1\r\n"),
]);

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

function assertEqualsOneSnapshot(differences, what) {
  assert.ok(Math.min(...differences) === 0, `${what}: the canvas differs from both snapshots by ${differences} pixels`);
}

// Each test has a server of its own, so an origin of its own: its own service worker
// and caches.
async function withSite(extraFiles, body, options = {}) {
  const site = await serveSite(extraFiles, options);
  try {
    return await body(site);
  } finally {
    site.close();
  }
}

// The first visit: the page is open once the worker has cached the site and is active.
async function firstVisit(url) {
  const page = await openPage(browser.context, url);
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  return page;
}

const controllerUrl = (page) => page.evaluate(() => navigator.serviceWorker.controller?.scriptURL ?? null);
const cacheNames = (page) => page.evaluate(() => caches.keys());

// Plays the two questions of a file opened with the picker through to the results,
// comparing the first question and the results with the harness's snapshots.
async function playFullTestOfPickedFile(page) {
  const answers = ["1", "Space", "1", "Space"];
  const headless = runHeadless(
    ["key 3", "type picked.qst", "key Enter", "key 1", ...snapshotPair("question"),
     ...answers.map((key) => `key ${key}`), ...snapshotPair("results")],
    { files: { "PICKED.QST": kTwoQuestions } });
  try {
    await nextKeyWait(page, 0);
    await page.setInputFiles("#file-picker", { name: "PICKED.QST", mimeType: "application/octet-stream", buffer: kTwoQuestions });
    await page.waitForFunction(() => tfquiz.files.includes("PICKED.QST"), null, { timeout: kDeadlineMs });
    const used = await pressKeys(page, ["3", ..."picked.qst", "Enter", "1"]);
    assertEqualsOneSnapshot(
      await canvasDifferences(page, [headless.path("question-a.png"), headless.path("question-b.png")]), "first question");
    await pressKeys(page, answers.map((key) => (key === "Space" ? " " : key)), used);
    assertEqualsOneSnapshot(
      await canvasDifferences(page, [headless.path("results-a.png"), headless.path("results-b.png")]), "results");
  } finally {
    headless.remove();
  }
}

describe("the page kept", () => {
  test("is installable: Chromium reads its manifest, its icons load at their sizes", async () => {
    await withSite({}, async (site) => {
      const page = await firstVisit(site.url);
      const cdp = await browser.context.newCDPSession(page);
      const { url, errors } = await cdp.send("Page.getAppManifest");
      assert.equal(url, site.url + "manifest.webmanifest");
      assert.deepEqual(errors, []);
      const manifest = JSON.parse(readFileSync(join(siteDir, "manifest.webmanifest"), "utf8"));
      assert.equal(manifest.name, "真偽チャンプ");
      assert.ok(manifest.short_name && [...manifest.short_name].length <= 12, "a short name that fits under an icon");
      assert.equal(manifest.display, "standalone");
      assert.equal(manifest.lang, "ja");
      assert.equal(manifest.orientation, "any");
      // What browsers ask for: 192 and 512 pixels, and a maskable one.
      const icons = await page.evaluate(async (list) => {
        const loaded = [];
        for (const icon of list) {
          const response = await fetch(icon.src);
          const picture = await createImageBitmap(await response.blob());
          loaded.push({ ...icon, loaded: `${picture.width}x${picture.height}`, type: response.headers.get("content-type") });
        }
        return loaded;
      }, manifest.icons);
      for (const icon of icons) {
        assert.equal(icon.loaded, icon.sizes, `${icon.src}: its size`);
        assert.equal(icon.type, "image/png", `${icon.src}: its type`);
      }
      assert.deepEqual(icons.map((icon) => `${icon.sizes} ${icon.purpose}`).sort(),
        ["192x192 any", "512x512 any", "512x512 maskable"]);
      // The tab's icon: one, the program's own.
      const tabIcons = await page.$$eval("link[rel=icon]", (links) => links.map((link) => [link.getAttribute("href"), link.sizes.value]));
      assert.deepEqual(tabIcons, [["favicon.png", "256x256"]]);
      const favicon = await page.evaluate(async () => {
        const response = await fetch("favicon.png");
        const bytes = new Uint8Array(await response.clone().arrayBuffer());
        const picture = await createImageBitmap(await response.blob());
        return { size: `${picture.width}x${picture.height}`, type: response.headers.get("content-type"), bytes: [...bytes] };
      });
      assert.equal(favicon.size, "256x256");
      assert.equal(favicon.type, "image/png");
      assert.deepEqual(Buffer.from(favicon.bytes), readFileSync(join(sourceDir, "packaging/tfquiz.png")));
      // Chromium's own verdict once the worker controls the page.
      await page.reload();
      assert.match(await controllerUrl(page), /\/sw\.js$/);
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
    });
  });

  test("after one visit, loads and plays a full test with the network gone", async () => {
    let site = await serveSite();
    try {
      const page = await firstVisit(site.url);
      assert.equal(await controllerUrl(page), null, "the first visit is not taken over");
      await page.reload();
      assert.match(await controllerUrl(page), /\/sw\.js$/, "the worker controls the page after a reload");
      // No network, and no server behind it either.
      await browser.context.setOffline(true);
      site.close();
      site = null;
      await page.reload();
      await playFullTestOfPickedFile(page);
      assert.deepEqual(page.errors, []);
      // The page under its own name with a query is the same page; the file it names,
      // which was never kept, cannot be fetched, and the page says so.
      await page.goto(new URL("index.html?file=SERVED.QST", page.url()).href);
      await page.waitForFunction(() => /Cannot fetch SERVED\.QST/.test(document.getElementById("status").textContent),
        null, { timeout: kDeadlineMs });
    } finally {
      await browser.context.setOffline(false);
      site?.close();
    }
  });

  test("keeps a file of ?file= for use offline, as the server last sent it", async () => {
    // 地球は丸い。,1 in Shift-JIS, by hand: the file as the server changes it.
    const kOneQuestion = Buffer.concat([
      Buffer.from([0x92, 0x6e, 0x8b, 0x85, 0x82, 0xcd, 0x8a, 0xdb, 0x82, 0xa2, 0x81, 0x42]), Buffer.from(",1\r\n")]);
    const served = { "SERVED.QST": kTwoQuestions };
    let site = await serveSite(served);
    const url = site.url + "index.html?file=SERVED.QST";
    const inFolder = (page) => page.evaluate(() => [...Module.FS.readFile("/files/SERVED.QST")]).then(Buffer.from);
    // Until the kept copy is the file the server sends now (the keeping goes on after
    // the page has it), with a deadline.
    const keptOne = async (page) => {
      const deadline = Date.now() + kDeadlineMs;
      for (;;) {
        const kept = await page.evaluate(async () => {
          const response = await caches.match("SERVED.QST", { cacheName: "tfquiz-served" });
          return response ? [...new Uint8Array(await response.arrayBuffer())] : null;
        });
        if (kept && Buffer.from(kept).equals(served["SERVED.QST"])) return;
        assert.ok(Date.now() < deadline, `kept: ${kept && Buffer.from(kept).toString("latin1")}`);
        await page.waitForTimeout(50);
      }
    };
    try {
      // The first visit, which the worker does not control, keeps it too.
      const page = await firstVisit(url);
      await page.waitForFunction(() => tfquiz.wait === "menu", null, { timeout: kDeadlineMs });
      assert.equal(await controllerUrl(page), null);
      await keptOne(page);
      // Changed on the server: with the network, the page plays it as it is now.
      served["SERVED.QST"] = kOneQuestion;
      await page.reload();
      assert.match(await controllerUrl(page), /\/sw\.js$/);
      await page.waitForFunction(() => tfquiz.wait === "menu", null, { timeout: kDeadlineMs });
      assert.deepEqual(await inFolder(page), kOneQuestion);
      await keptOne(page);
      await browser.context.setOffline(true);
      site.close();
      site = null;
      await page.reload();
      await page.waitForFunction(() => tfquiz.wait === "menu", null, { timeout: kDeadlineMs });
      assert.deepEqual(await inFolder(page), kOneQuestion, "offline, the file as last sent");
      const headless = runHeadless(["key 1", ...snapshotPair("question")],
        { files: { "SERVED.QST": kOneQuestion }, args: ["/DSERVED.QST"] });
      try {
        await page.keyboard.press("1");
        await page.waitForFunction(() => tfquiz.wait === "question", null, { timeout: kDeadlineMs });
        assertEqualsOneSnapshot(
          await canvasDifferences(page, [headless.path("question-a.png"), headless.path("question-b.png")]), "first question");
      } finally {
        headless.remove();
      }
      assert.equal(await page.evaluate(() => document.getElementById("status").classList.contains("alert")), false);
      assert.deepEqual(page.errors, []);
    } finally {
      await browser.context.setOffline(false);
      site?.close();
    }
  });

  test("keeps a file of ?file= that the server redirects, fetched once, where the worker looks for it offline", async () => {
    const served = {
      "MOVED.QST": (request, response) => {
        response.writeHead(302, { location: "/NOW/MOVED.QST" });
        response.end();
      },
      "NOW/MOVED.QST": kTwoQuestions,
    };
    const requests = [];
    let site = await serveSite(served, { requests });
    try {
      const page = await firstVisit(site.url + "index.html?file=MOVED.QST");
      await page.waitForFunction(() => tfquiz.wait === "menu", null, { timeout: kDeadlineMs });
      assert.equal(await controllerUrl(page), null, "the first visit is not taken over");
      await page.waitForFunction(() => caches.open("tfquiz-served").then((cache) => cache.keys()).then((keys) => keys.length > 0),
        null, { timeout: kDeadlineMs });
      assert.deepEqual(requests.map((request) => new URL(request.url, site.url).pathname).filter((path) => path.endsWith(".QST")),
        ["/MOVED.QST", "/NOW/MOVED.QST"], "the file fetched once");
      await browser.context.setOffline(true);
      site.close();
      site = null;
      await page.reload();
      assert.match(await controllerUrl(page), /\/sw\.js$/);
      await page.waitForFunction(() => tfquiz.wait === "menu", null, { timeout: kDeadlineMs });
      assert.equal(await page.evaluate(() => document.getElementById("status").textContent), "");
      assert.deepEqual(Buffer.from(await page.evaluate(() => [...Module.FS.readFile("/files/MOVED.QST")])), kTwoQuestions,
        "offline, the file as the server sent it");
      assert.deepEqual(page.errors, []);
    } finally {
      await browser.context.setOffline(false);
      site?.close();
    }
  });

  test("takes a new build when the user says so, and drops the old one's cache", async () => {
    const builtWorker = readFileSync(join(siteDir, "sw.js"), "utf8");
    const version = /const kVersion = "([0-9a-f]+)";/.exec(builtWorker)?.[1];
    assert.ok(version, "sw.js holds the build's version");
    const served = {};
    await withSite(served, async (site) => {
      const page = await firstVisit(site.url);
      await page.reload();
      assert.deepEqual(await cacheNames(page), [`tfquiz-${version}`]);
      assert.equal(await page.isVisible("#update-notice"), false, "no notice while nothing is new");
      // The next build: another version, another style sheet.
      const nextVersion = version.replace(/^./, (digit) => (digit === "0" ? "1" : "0"));
      served["sw.js"] = builtWorker.replace(version, nextVersion);
      served["page.css"] = readFileSync(join(siteDir, "page.css"), "utf8") + "\n/* the next build */\n";
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((registration) => registration.update()));
      await page.waitForSelector("#update-notice", { state: "visible", timeout: kDeadlineMs });
      const notice = await page.textContent("#update-notice");
      assert.match(notice, /^新しい版があります/);
      assert.match(notice, /new version is ready/);
      // Still the old build until then.
      assert.deepEqual((await cacheNames(page)).sort(), [`tfquiz-${nextVersion}`, `tfquiz-${version}`].sort());
      await Promise.all([page.waitForEvent("load", { timeout: kDeadlineMs }), page.click("#update-notice button")]);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: kDeadlineMs });
      assert.deepEqual(await cacheNames(page), [`tfquiz-${nextVersion}`]);
      const style = await page.evaluate(() => caches.match("page.css").then((response) => response.text()));
      assert.match(style, /the next build/);
      assert.equal(await page.isVisible("#update-notice"), false);
    });
  });

  test("runs under its Content-Security-Policy, and the README's header too: nothing refused in a full test", async () => {
    // The header that the README gives servers, sent beside the page's own policy.
    const header = /add_header Content-Security-Policy "([^"]+)"/.exec(readFileSync(join(sourceDir, "README.md"), "utf8"))?.[1];
    assert.ok(header, "the README gives the header");
    const policy = await withSite({}, async (site) => {
      const page = browser.context.pages()[0] || (await browser.context.newPage());
      const refused = [];
      page.on("console", (message) => {
        if (/Content.Security.Policy/i.test(message.text())) refused.push(message.text());
      });
      await page.addInitScript(() => {
        window.refusedByPolicy = [];
        document.addEventListener("securitypolicyviolation", (event) =>
          window.refusedByPolicy.push(`${event.violatedDirective} ${event.blockedURI}`));
      });
      const opened = await openPage(browser.context, site.url);
      await playFullTestOfPickedFile(opened);
      assert.deepEqual(refused, []);
      assert.deepEqual(await opened.evaluate(() => window.refusedByPolicy), []);
      assert.deepEqual(opened.errors, []);
      // The watch sees a refusal when there is one: an inline script.
      await opened.evaluate(() => {
        const script = document.createElement("script");
        script.textContent = "window.inlineRan = true;";
        document.body.append(script);
      });
      await opened.waitForFunction(() => window.refusedByPolicy.length > 0, null, { timeout: kDeadlineMs });
      assert.equal(await opened.evaluate(() => window.inlineRan ?? false), false);
      return opened.getAttribute('meta[http-equiv="Content-Security-Policy"]', "content");
    }, { headers: { "content-security-policy": header } });
    for (const given of [policy, header]) {
      const directives = Object.fromEntries(
        given.split(";").map((part) => part.trim().split(/\s+/)).map(([name, ...values]) => [name, values]));
      assert.deepEqual(directives["default-src"], ["'self'"], given);
      assert.deepEqual(directives["script-src"], ["'self'", "'wasm-unsafe-eval'"], given);
    }
    // The program's script makes no code from text, which the policy would refuse.
    const program = readFileSync(join(siteDir, "tfquiz.js"), "utf8");
    assert.doesNotMatch(program, /\beval\s*\(|new\s+Function\s*\(/);
  });
});
