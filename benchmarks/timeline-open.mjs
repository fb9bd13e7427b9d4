// How long timeline pages take to open in headless Chromium: from the start
// of the navigation to the page's mark once it has drawn everything, the
// best of ROUNDS (default 3) loads of each page.
// usage: node benchmarks/timeline-open.mjs PAGE.timeline.html...   (after (cd web && npm ci))
import path from "node:path";
import { pathToFileURL } from "node:url";
import { launchBrowser, openPage } from "../web/tests/harness.mjs";

const rounds = Number(process.env.ROUNDS ?? 3);
const browser = await launchBrowser();
try {
  for (const file of process.argv.slice(2)) {
    let best = Infinity;
    for (let i = 0; i < rounds; ++i) {
      const { page, errors } = await openPage(browser, pathToFileURL(path.resolve(file)).href);
      await page.setViewportSize({ width: 1400, height: 1000 });
      await page.waitForSelector("body[data-ready='true']", { timeout: 60_000 });
      const ms = await page.evaluate(() => performance.getEntriesByName("timeline-ready")[0].startTime);
      if (errors.length > 0) throw new Error(errors.join("\n"));
      best = Math.min(best, ms);
      await page.close();
    }
    console.log(`${path.basename(file)}\t${best.toFixed(0)} ms`);
  }
} finally {
  await browser.close();
}
