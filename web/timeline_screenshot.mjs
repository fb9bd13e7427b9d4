// The timeline's picture for the docs: a short flight on the main display,
// into the menu and out, with a check that fails, opened in headless Chromium
// at its failure.
// usage: node web/timeline_screenshot.mjs [OUTPUT.png]   (default docs/img/timeline.png;
// after the release build and (cd web && npm ci))
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { benchPath, launchBrowser, openPage } from "./tests/harness.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const output = process.argv[2] ?? path.join(root, "docs/img/timeline.png");
const hex = (n) => (n & 0xff).toString(16).padStart(2, "0");
const word = (n) => `${hex(n)} ${hex(n >> 8)}`;
// Ten attitude and heading messages a second: a turn to the left, rolling out.
let script = "connect\non\nwait 82\n";
for (let i = 0; i < 40; ++i) {
  const bank = -Math.round(20 * Math.sin((Math.PI * i) / 40));
  const heading = (77 - i) & 0xff;
  script += `rxframe E5 37 00 ${word(bank)} 04 00 00 00 00 00 01 00 ${hex(heading)} 00 00 00 00 00\n`;
  script += `rxframe E5 32 ${hex(heading)} 00 01\nwait 100ms\n`;
  if (i === 25) script += "push\nwait 2\nright\nwait 2\n";
  if (i === 32) script += "expect Cursor 3\nleft\nwait 2\nf1\nwait 2\n";
}
const folder = mkdtempSync(path.join(tmpdir(), "zeph-timeline-picture-"));
const browser = await launchBrowser();
try {
  writeFileSync(path.join(folder, "turn.zb"), script);
  const run = spawnSync(benchPath, ["--timeline", "failed", "--artifacts", folder, "turn.zb"],
                        { cwd: folder, encoding: "utf8" });
  if (run.status !== 1) throw new Error(`zeph-bench ended with ${run.status}: ${run.stderr}`);
  const { page, errors } = await openPage(browser, pathToFileURL(path.join(folder, "turn.timeline.html")).href);
  await page.setViewportSize({ width: 1400, height: 1100 });
  await page.waitForSelector("body[data-ready='true']");
  await page.screenshot({ path: output });
  if (errors.length > 0) throw new Error(errors.join("\n"));
  console.log(`wrote ${output}`);
} finally {
  await browser.close();
  rmSync(folder, { recursive: true, force: true });
}
