// The bench's HTML report, as a person opens it after a red run: one file,
// nothing fetched, every picture of a differing screen shown.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, test } from "node:test";
import { benchPath, launchBrowser, openPage } from "./harness.mjs";

let browser;
let folder;

before(async () => {
  browser = await launchBrowser();
  folder = mkdtempSync(path.join(tmpdir(), "zeph-report-"));
});

after(async () => {
  await browser?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

test("the HTML report of a red run opens on its own with the pictures of the differing screen", async () => {
  // A blank golden against the splash: one failed screen; one script passes, one cannot run.
  writeFileSync(path.join(folder, "blank.lcd"), `${".".repeat(114)}\n`.repeat(64));
  writeFileSync(path.join(folder, "splash.zb"), "on\nwait 3\nexpect lcd blank.lcd\n");
  writeFileSync(path.join(folder, "quiet.zb"), "expect Contrast 0\n");
  writeFileSync(path.join(folder, "broken.zb"), "bogus\n");
  const run = spawnSync(benchPath, ["--html", "report.html", "quiet.zb", "splash.zb", "broken.zb"],
                        { cwd: folder, encoding: "utf8" });
  assert.equal(run.status, 2, run.stderr);

  const requests = [];
  const { page, errors } = await openPage(browser, pathToFileURL(path.join(folder, "report.html")).href, {
    beforeLoad: (p) => p.on("request", (r) => requests.push(r.url())),
  });
  await page.waitForLoadState("load");
  const pictures = await page.$$eval("img", (images) =>
    images.map((i) => ({ alt: i.alt, complete: i.complete, width: i.naturalWidth, height: i.naturalHeight,
                         data: i.src.startsWith("data:image/png;base64,") })));
  assert.deepEqual(pictures.map((p) => p.alt),
                   ["golden (expected)", "screen (actual)",
                    "difference: red only on the screen, blue only in the golden"]);
  for (const p of pictures) assert.deepEqual(p, { ...p, complete: true, width: 228, height: 128, data: true });
  // What they show, read back through a canvas: the blank golden has no dark
  // pixel and one colour; the splash on the screen has dark pixels, black.
  const shown = await page.$$eval("img", (images) => images.map((i) => {
    const canvas = document.createElement("canvas");
    canvas.width = i.naturalWidth;
    canvas.height = i.naturalHeight;
    const context = canvas.getContext("2d");
    context.drawImage(i, 0, 0);
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const colours = new Set();
    let black = 0;
    for (let at = 0; at < data.length; at += 4) {
      colours.add((data[at] << 16) | (data[at + 1] << 8) | data[at + 2]);
      if (data[at] + data[at + 1] + data[at + 2] === 0) black += 1;
    }
    return { colours: colours.size, black };
  }));
  assert.deepEqual(shown[0], { colours: 1, black: 0 }, "the golden (expected) picture is not the blank golden");
  assert.equal(shown[1].colours, 2);
  assert.ok(shown[1].black > 0 && shown[1].black % 4 === 0, "the screen (actual) picture shows no dark pixel");
  // Every link leads to a section of the page: the failed script's and the broken one's.
  const links = await page.$$eval("a[href^='#']", (as) =>
    as.map((a) => ({ href: a.getAttribute("href"), found: document.getElementById(a.getAttribute("href").slice(1)) !== null })));
  assert.deepEqual(links.map((l) => l.found), [true, true], JSON.stringify(links));
  const text = await page.textContent("body");
  assert.match(text, /1 passed, 1 failed, 1 error/);
  assert.match(text, /splash\.zb:3: expect lcd blank\.lcd: \d+ pixels differ/);
  assert.match(text, /broken\.zb:1: unknown command 'bogus'/);
  // The page itself, and nothing else but its inline pictures.
  assert.deepEqual(requests.filter((u) => !u.startsWith("data:")), [pathToFileURL(path.join(folder, "report.html")).href]);
  assert.deepEqual(errors, []);
  await page.close();
});

test("the HTML report shows the scripts' own characters, and when, how and by which bench it was run", async () => {
  // A health failure and printed frames in UTF-8.
  const health = "on\nconnect\nrxframe E5 32 2C 01\nwait 4000ms\nprint frames\nexpect health bad = 1\n";
  writeFileSync(path.join(folder, "health.zb"), health);
  const before = Date.now();
  // The silence it names is that of an instant line.
  const run = spawnSync(benchPath, ["--line", "instant", "--html", "characters.html", "health.zb"], {
    cwd: folder,
    encoding: "utf8",
  });
  const after = Date.now();
  assert.equal(run.status, 1, run.stderr);
  const version = spawnSync(benchPath, ["--version"], { encoding: "utf8" }).stdout.trim();

  const { page, errors } = await openPage(browser, pathToFileURL(path.join(folder, "characters.html")).href);
  await page.waitForLoadState("load");
  const text = await page.textContent("body");
  assert.match(text, /for 4 s · 0 bad/);
  assert.match(text, /compass sensor → display \| heading \| heading 300° \| ok/);
  assert.doesNotMatch(text, /\\x[0-9A-F]{2}/);
  const line = await page.textContent("p.run code");
  const heading = (await page.textContent("p.run")).slice(0, -line.length);
  const [, date, bench] = heading.match(/^(\S+ \S+ [+-]\d{4}) · (.*)$/);
  const at = Date.parse(date.replace(" ", "T").replace(/ ([+-]\d\d)(\d\d)$/, "$1:$2"));
  assert.ok(at >= Math.floor(before / 1000) * 1000 && at <= after, `${date} is not between the run's start and end`);
  assert.equal(bench, version);
  assert.equal(line, `${benchPath} --line instant --html characters.html health.zb`);
  assert.deepEqual(errors, []);
  await page.close();
});
