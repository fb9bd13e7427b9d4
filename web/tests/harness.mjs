// What the browser tests share: the static server, headless Chromium with a
// page whose errors are collected, the LCD read back from the canvas, and
// the native bench for the pictures to compare with.
import { spawn, spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const siteDir = process.env.ZEPH_WEB_SITE ?? path.join(root, "build/web/site");
export const benchPath = process.env.ZEPH_BENCH ?? path.join(root, "build/release/bench/zeph-bench");
// Generous: up to eight builds may share this machine.
export const Patience = 60_000;

// python3 -m http.server on a free port of the loopback; resolves to its address.
export function startServer(dir = siteDir) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir], {
      stdio: ["ignore", "pipe", "pipe"],
    });
    let out = "";
    server.stdout.on("data", (chunk) => {
      out += chunk;
      const m = /port (\d+)/.exec(out);
      if (m) resolve({ url: `http://127.0.0.1:${m[1]}/`, stop: () => server.kill() });
    });
    server.on("exit", (code) => reject(new Error(`the static server ended (${code}): ${out}`)));
  });
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      if (existsSync(candidate)) return candidate;
    }
  }
  throw new Error("no chromium on PATH (set CHROMIUM to the browser's path)");
}

export function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // A closed network: no background connections, no first-run work.
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
}

// A new page at url; every page error, console error, failed request and
// error status lands in the returned errors list.
export async function openPage(browser, url, { beforeLoad } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(`page error: ${e.message}`));
  page.on("console", (m) => {
    if (m.type() === "error") errors.push(`console error: ${m.text()}`);
  });
  page.on("requestfailed", (r) => errors.push(`failed request: ${r.url()} ${r.failure()?.errorText}`));
  page.on("response", (r) => {
    if (r.status() >= 400) errors.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  if (beforeLoad) await beforeLoad(page);
  await page.goto(url);
  return { page, errors };
}

export function state(page, name) {
  return page.evaluate((n) => window.zeph.state(n), name);
}

// Waits until the instrument's variable holds value and two more frames
// have been presented, so that the canvas shows the new screen.
export async function waitForState(page, name, value, also = () => true) {
  await page.waitForFunction(
    ([n, v, more]) => window.zeph?.state && window.zeph.state(n) === v && new Function(`return (${more})()`)(),
    [name, String(value), also.toString()], { timeout: Patience });
  const frames = await page.evaluate(() => window.zeph.page.framesPresented);
  await page.waitForFunction((f) => window.zeph.page.framesPresented >= f + 2, frames, { timeout: Patience });
}

// Presses a key of the keyboard and waits until the instrument has taken
// it (a key pressed while the last is still pending would be lost) and two
// more frames are on the canvas.
export async function pressKey(page, key) {
  await page.keyboard.press(key);
  await waitForState(page, "PendingEvent", 0, () => window.zeph.page.inputs.length === 0);
}

// A picture of the LCD at zoom times its size (an ImageData) as the bench
// prints an LCD: 64 lines of 114 '#' (dark) or '.' (clear). Every zoom x zoom
// block must be one colour of the two. Runs in the page.
export function lcdTextOf({ data, width, height }, dark, clear) {
  const zoom = width / 114;
  if (!Number.isInteger(zoom) || height !== 64 * zoom) throw new Error(`LCD picture ${width}x${height}`);
  const rgb = (i) => (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
  let text = "";
  for (let y = 0; y < 64; ++y) {
    for (let x = 0; x < 114; ++x) {
      const first = rgb(4 * (y * zoom * width + x * zoom));
      for (let dy = 0; dy < zoom; ++dy) {
        for (let dx = 0; dx < zoom; ++dx) {
          const c = rgb(4 * ((y * zoom + dy) * width + x * zoom + dx));
          if (c !== first) throw new Error(`LCD pixel ${x},${y} is not one colour`);
        }
      }
      if (first === dark) text += "#";
      else if (first === clear) text += ".";
      else throw new Error(`LCD pixel ${x},${y} has colour ${first.toString(16)}`);
    }
    text += "\n";
  }
  return text;
}

// lcdTextOf of the picture that picture(arg) gives in the page.
function readLcd(page, picture, arg) {
  return page.evaluate(async ([read, take, a]) => {
    const image = await new Function(`return (${take})`)()(a);
    return new Function(`return (${read})`)()(image, window.zeph.page.dark, window.zeph.page.clear);
  }, [lcdTextOf.toString(), picture.toString(), arg]);
}

// The LCD as the page drew it last, read from the canvas's drawing surface.
export function lcdText(page) {
  return readLcd(page, () => {
    const context = window.zeph.page.lcd.context;
    return context.getImageData(0, 0, context.canvas.width, context.canvas.height);
  });
}

// The LCD as the screen shows it: a screenshot of the canvas on the page.
export async function lcdScreenText(page) {
  const png = await page.locator("#lcd").screenshot();
  return readLcd(page, async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }), { colorSpaceConversion: "none" });
    const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, bitmap.width, bitmap.height);
  }, png.toString("base64"));
}

// Runs a bench script; returns the pictures it printed with print lcd, in order.
export function benchPictures(script) {
  const run = spawnSync(benchPath, ["-"], { input: script, encoding: "utf8" });
  if (run.status !== 0) throw new Error(`zeph-bench failed (${run.status}): ${run.stderr}`);
  const lines = run.stdout.split("\n").filter((l) => /^[#.]{114}$/.test(l));
  const pictures = [];
  for (let i = 0; i + 64 <= lines.length; i += 64) pictures.push(lines.slice(i, i + 64).join("\n") + "\n");
  return pictures;
}
