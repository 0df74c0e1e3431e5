// What the page's tests share: the site on a local server, Debian's Chromium with a
// fresh profile, the page's test hook (window.tfquiz), and the native program's
// headless harness, whose dumps and snapshots the page must equal.
import { spawnSync } from "node:child_process";
import { createReadStream, mkdtempSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = dirname(fileURLToPath(import.meta.url));
export const sourceDir = resolve(here, "../..");
export const siteDir = resolve(process.env.TF_SITE_DIR || join(sourceDir, "site"));
export const tfquizBinary = resolve(process.env.TF_BINARY || join(sourceDir, "build/tfquiz"));
const chromiumPath = process.env.TF_CHROMIUM || "/usr/bin/chromium";
const kDeadlineMs = 30000;

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
};

// Serves directory (and extra files by name, which stand in for the site's own and may
// change while it serves) as a plain static server would, with headers of its own; the
// names in missing as if they were not there, those in held (name -> promise) once the
// promise settles. An extra file given as a number is answered with that status and
// no body (a server's fault); one given as a function answers the request itself
// (request, response), as a redirect does. Each request as the server sees it ({url, headers}) goes
// into requests, when given.
export async function serveSite(extraFiles = {}, { headers = {}, missing = [], held = {}, requests = null } = {}) {
  const server = createServer(async (request, response) => {
    requests?.push({ url: request.url, headers: request.headers });
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname.slice(1)) || "index.html";
    if (name in held) await held[name];
    if (typeof extraFiles[name] === "function") {
      extraFiles[name](request, response);
      return;
    }
    if (typeof extraFiles[name] === "number") {
      response.writeHead(extraFiles[name]);
      response.end();
      return;
    }
    if (missing.includes(name)) {
      response.writeHead(404);
      response.end();
      return;
    }
    if (name in extraFiles) {
      response.writeHead(200, { ...headers, "content-type": kTypes[extname(name)] || "application/octet-stream" });
      response.end(extraFiles[name]);
      return;
    }
    const path = join(siteDir, name);
    if (!path.startsWith(siteDir + "/") || !statSync(path, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { ...headers, "content-type": kTypes[extname(path)] || "application/octet-stream" });
    createReadStream(path).pipe(response);
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    // Kept-alive connections too: after this, nothing answers.
    close: () => {
      server.close();
      server.closeAllConnections();
    },
  };
}

// Chromium as the page's users run it, headless, with a profile of its own; options go
// to Playwright's context (a benchmark blocks the service worker's work with them).
export async function launchBrowser(options = {}) {
  const profile = mkdtempSync(join(tmpdir(), "tfquiz-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    ...options,
    executablePath: chromiumPath,
    headless: true,
    args: [
      "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      // Sound only after a click or a key, as in the browsers the page's users run.
      "--autoplay-policy=user-gesture-required",
    ],
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Chromium with a device's screen and input (Playwright's emulation: viewport, pixel
// ratio, touch, a phone's mobile layout), in a context of its own.
export async function launchDevice(device) {
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run"],
  });
  const context = await browser.newContext(device);
  return {
    context,
    async close() {
      await context.close();
      await browser.close();
    },
  };
}

// A test's page starts without the files an earlier test of the same browser opened
// (the page keeps them in IndexedDB), unless keepFiles.
export async function openPage(context, url, { keepFiles = false } = {}) {
  const page = context.pages()[0] || (await context.newPage());
  page.errors = watchErrors(page);
  if (!keepFiles) {
    const cdp = await context.newCDPSession(page);
    await cdp.send("Storage.clearDataForOrigin", { origin: new URL(url).origin, storageTypes: "indexeddb" });
    await cdp.detach();
  }
  await page.goto(url);
  return page;
}

// The page's uncaught errors, and whatever its Content-Security-Policy refused (which
// Chromium reports only on the console).
export function watchErrors(page) {
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (/Content.Security.Policy/i.test(message.text())) errors.push(message.text());
  });
  return errors;
}

// Waits until the program has begun a key wait after `after` of them; returns the count.
export async function nextKeyWait(page, after, timeout = kDeadlineMs) {
  await page.waitForFunction((seen) => tfquiz.waitingForKey && tfquiz.keyWaits > seen, after, { timeout });
  return page.evaluate(() => tfquiz.keyWaits);
}

// Presses each key at the next moment the program waits for one, as the harness does,
// then waits for the wait that follows. `used` counts the waits that took a key
// already; so does the result.
export async function pressKeys(page, keys, used = 0) {
  for (const key of keys) {
    const waiting = await nextKeyWait(page, used);
    await page.keyboard.press(key);
    used = waiting;
  }
  await nextKeyWait(page, used);
  return used;
}

// The shown canvas's pixels against PNG files, each enlarged by the canvas's whole
// multiple: how many of the PNG's pixels differ from each (all of them where the
// canvas is not a whole multiple of 640 x 400).
export async function canvasDifferences(page, pngPaths) {
  const pngs = pngPaths.map((path) => readFileSync(path).toString("base64"));
  return page.evaluate(async (encoded) => {
    const picture = document.getElementById("picture");
    const whole = picture.width / 640;
    const shown = picture.getContext("2d").getImageData(0, 0, picture.width, picture.height).data;
    const differences = [];
    if (!Number.isInteger(whole) || picture.height !== 400 * whole) return encoded.map(() => 640 * 400);
    for (const png of encoded) {
      // Decoded from memory: the page's Content-Security-Policy loads no data: URL.
      const bytes = Uint8Array.from(atob(png), (character) => character.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const canvas = new OffscreenCanvas(640, 400);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const expected = context.getImageData(0, 0, 640, 400).data;
      let differing = 0;
      for (let at = 0; at < expected.length; at += 4) {
        const [x, y] = [(at / 4) % 640, Math.floor(at / 4 / 640)];
        let same = true;
        for (let dy = 0; dy < whole && same; ++dy) {
          for (let dx = 0; dx < whole && same; ++dx) {
            const on = ((y * whole + dy) * picture.width + x * whole + dx) * 4;
            same = shown[on] === expected[at] && shown[on + 1] === expected[at + 1] && shown[on + 2] === expected[at + 2];
          }
        }
        if (!same) differing++;
      }
      differences.push(differing);
    }
    return differences;
  }, pngs);
}

// Runs the native program headless on script lines in a fresh directory holding the
// bundled TF.QST, as the page does, and files (name -> bytes); args is its command tail.
// Returns its dumps ({name, time, lines}) and the directory.
export function runHeadless(scriptLines, { files = {}, args = [] } = {}) {
  const directory = mkdtempSync(join(tmpdir(), "tfquiz-headless-"));
  for (const [name, bytes] of Object.entries({ "TF.QST": sampleQuestions(), ...files })) {
    mkdirSync(dirname(join(directory, name)), { recursive: true });
    writeFileSync(join(directory, name), bytes);
  }
  writeFileSync(join(directory, "script"), scriptLines.join("\n") + "\n");
  const run = spawnSync(tfquizBinary, ["--script=script", "--", ...args], { cwd: directory, encoding: "utf8" });
  if (run.error) throw run.error;
  if (run.status !== 3 && run.status !== 0) throw new Error(`tfquiz exited ${run.status}: ${run.stderr}`);
  const dumps = [];
  for (const line of run.stdout.split("\n")) {
    const header = /^--- (\w+) ([\d.]+)$/.exec(line);
    if (header) dumps.push({ name: header[1], time: Number(header[2]), lines: [] });
    else if (dumps.length && line !== "") dumps.at(-1).lines.push(line);
  }
  return { dumps, directory, path: (name) => join(directory, name), remove: () => rmSync(directory, { recursive: true, force: true }) };
}

// Script lines that take two snapshots half a cursor blink apart, so one of them shows
// the blink phase the page happens to show.
export function snapshotPair(name) {
  return [`snapshot ${name}-a.png`, "wait 0.425", `snapshot ${name}-b.png`];
}

export const sampleQuestions = () => readFileSync(join(sourceDir, "data/TF.QST"));

// Two questions in Shift-JIS, written out by hand, CR LF: 地球は丸い。,1 and
// 太陽は西から昇る。,2.
export const kTwoQuestions = Buffer.concat([
  Buffer.from([0x92, 0x6e, 0x8b, 0x85, 0x82, 0xcd, 0x8a, 0xdb, 0x82, 0xa2, 0x81, 0x42]),
  Buffer.from(",1\r\n"),
  Buffer.from([0x91, 0xbe, 0x97, 0x7a, 0x82, 0xcd, 0x90, 0xbc, 0x82, 0xa9, 0x82, 0xe7, 0x8f, 0xb8, 0x82, 0xe9, 0x81, 0x42]),
  Buffer.from(",2\r\n"),
]);
