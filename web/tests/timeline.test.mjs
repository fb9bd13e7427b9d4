// A script's timeline as a person opens it after a red run: one file,
// nothing fetched, its film strip, its lines, its cursor and its failure
// showing what the bench itself printed at those moments.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { after, before, test } from "node:test";
import { Patience, benchPath, launchBrowser, lcdTextOf, openPage } from "./harness.mjs";

// The LCD's colours as the documents give them: dark 000000, clear C8C8C8.
const Dark = 0x000000;
const Clear = 0xc8c8c8;

let browser;
let folder;

before(async () => {
  browser = await launchBrowser();
  folder = mkdtempSync(path.join(tmpdir(), "zeph-timeline-"));
});

after(async () => {
  await browser?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// The splash and the main display pass by pass, a key, a heading from the
// compass sensor, the knob, and a check that fails: the screen printed
// after every pass, so that every picture the unit presented is printed.
const prints = (n) => Array(n).fill("print lcd\nwait 1\n").join("");
const walk = "connect\non\n" + prints(100) + "push\n" + prints(5) + "rxframe E5 32 2C 01\nwait 2\nprint frames\n" +
  "right\n" + prints(5) + "print CurrentPage\nexpect Cursor 7\nprint lcd\n";
const failingLine = walk.split("\n").indexOf("expect Cursor 7") + 1;

// The pictures a run printed, in order.
function printedPictures(stdout) {
  const rows = stdout.split("\n").filter((l) => /^[#.]{114}$/.test(l));
  const pictures = [];
  for (let i = 0; i + 64 <= rows.length; i += 64) pictures.push(rows.slice(i, i + 64).join("\n") + "\n");
  return pictures;
}

// The cursor's screen as the page shows it, read from its canvas.
function screenText(page) {
  return page.evaluate(([read, dark, clear]) => {
    const canvas = document.getElementById("screen");
    const image = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    return new Function(`return (${read})`)()(image, dark, clear);
  }, [lcdTextOf.toString(), Dark, Clear]);
}

test("a failed script's timeline shows every picture, the screen at each line and the failure, fetching nothing", async () => {
  writeFileSync(path.join(folder, "walk.zb"), walk);
  writeFileSync(path.join(folder, "quiet.zb"), "expect Contrast 0\n");
  // The same script run on its own gives what the bench printed.
  const alone = spawnSync(benchPath, ["walk.zb"], { cwd: folder, encoding: "utf8" });
  assert.equal(alone.status, 1, alone.stderr);
  const printed = printedPictures(alone.stdout);
  assert.equal(printed.length, 111);
  const distinct = printed.filter((p, i) => i === 0 || p !== printed[i - 1]);
  const run = spawnSync(benchPath, ["--timeline", "failed", "--artifacts", "art", "--html", "report.html",
                                    "quiet.zb", "walk.zb"], { cwd: folder, encoding: "utf8" });
  assert.equal(run.status, 1, run.stderr);
  // Only the failed script keeps its timeline, beside its data file.
  const pagePath = path.join(folder, "art", "walk.timeline.html");
  assert.ok(existsSync(path.join(folder, "art", "walk.timeline.json")));
  assert.ok(!existsSync(path.join(folder, "art", "quiet.timeline.html")));
  assert.doesNotMatch(readFileSync(pagePath, "utf8"), /:\/\//, "the page names an address elsewhere");

  // The report links the failed script to it.
  const report = await openPage(browser, pathToFileURL(path.join(folder, "report.html")).href);
  const links = await report.page.$$eval("a.timeline", (as) => as.map((a) => a.href));
  assert.deepEqual([...new Set(links)], [pathToFileURL(pagePath).href]);
  await report.page.close();

  const requests = [];
  const { page, errors } = await openPage(browser, pathToFileURL(pagePath).href, {
    beforeLoad: (p) => p.on("request", (r) => requests.push(r.url())),
  });
  await page.waitForSelector("body[data-ready='true']");

  // The film strip: every picture presented, each once, in order.
  const shots = page.locator("#strip .shot");
  assert.equal(await shots.count(), distinct.length);
  for (let i = 0; i < distinct.length; ++i) {
    await shots.nth(i).click();
    assert.equal(await screenText(page), distinct[i], `the strip's picture ${i + 1}`);
  }

  // Each line: the screen as the line began is what print lcd printed there.
  const rows = page.locator("#actions tr.action");
  const texts = await rows.locator("td.text").allTextContents();
  let k = 0;
  for (let i = 0; i < texts.length; ++i) {
    if (texts[i] !== "print lcd") continue;
    await rows.nth(i).click();
    assert.equal(await screenText(page), printed[k], `the screen at print lcd number ${k + 1}`);
    ++k;
  }
  assert.equal(k, printed.length);

  // The frames of a moment: at print frames, the heading frame it printed.
  await rows.nth(texts.indexOf("print frames")).click();
  const record = alone.stdout.split("\n").find((l) => / rx 82 E5 /.test(l));
  const [time, , ...rest] = record.split(" # ")[0].split(" ");
  const frames = await page.locator("#frames-at tr").allTextContents();
  assert.ok(frames.some((f) => f.includes(`${Number(time)} ms`) && f.includes(rest.join(" "))),
            `no frame ${record} among\n${frames.join("\n")}`);

  // Dragged to the far end: the last screen, and the page the bench printed.
  await page.locator("#overlay").scrollIntoViewIfNeeded();
  const lanes = await page.locator("#overlay").boundingBox();
  const y = lanes.y + lanes.height - 10; // beneath the sticky panel of the moment
  await page.mouse.move(lanes.x + lanes.width / 2, y);
  await page.mouse.down();
  await page.mouse.move(lanes.x + lanes.width - 1, y, { steps: 5 });
  await page.mouse.up();
  assert.equal(await screenText(page), printed.at(-1));
  const currentPage = /CurrentPage=(\S+)/.exec(alone.stdout)[1];
  const state = await page.locator("#state-values tr").allTextContents();
  assert.ok(state.includes(`CurrentPage${currentPage}`), state.join(", "));

  // The failure: marked on its line, linked from the heading, and its link
  // moves the cursor to its moment.
  const failureLink = page.locator("#failure-links a");
  assert.equal(await failureLink.count(), 1);
  assert.match(await failureLink.textContent(), new RegExp(`^line ${failingLine}: expected Cursor=7, found Cursor=`));
  await failureLink.click();
  // The link's hashchange moves the cursor after the click has returned.
  await page.waitForFunction((text) => document.getElementById("cursor-action").textContent === text,
                             `line ${failingLine}: expect Cursor 7`, { timeout: Patience });
  assert.equal(new URL(page.url()).hash, "#failure-0");
  const failedRow = page.locator("#actions tr.action.failed");
  assert.equal(await failedRow.count(), 1);
  assert.equal(await failedRow.locator("td").nth(1).textContent(), String(failingLine));
  assert.equal(await failedRow.evaluate((r) => r.nextElementSibling.querySelector("a").id), "failure-0");
  assert.equal(await screenText(page), printed.at(-1));
  assert.equal(await page.textContent("#cursor-action"), `line ${failingLine}: expect Cursor 7`);

  // The page itself, and nothing else.
  assert.deepEqual(requests, [pathToFileURL(pagePath).href]);
  assert.deepEqual(errors, []);
  await page.close();
});
