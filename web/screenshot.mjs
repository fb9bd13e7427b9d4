// The web page's picture for the docs: powered on, on the simulated sensors,
// a few seconds into the flight so that the log and the frame panel are full.
// usage: node web/screenshot.mjs [OUTPUT.png]   (default docs/img/web.png; after scripts/build-web.sh)
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Patience, launchBrowser, openPage, startServer } from "./tests/harness.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const output = process.argv[2] ?? path.join(root, "docs/img/web.png");
const server = await startServer();
const browser = await launchBrowser();
try {
  const { page, errors } = await openPage(browser, `${server.url}?power-on`);
  await page.setViewportSize({ width: 1280, height: 720 });
  // The splash takes 80 frames; 220 are well into the flight.
  await page.waitForFunction(() => window.zeph?.page.framesPresented >= 220, null, { timeout: Patience });
  await page.screenshot({ path: output });
  if (errors.length > 0) throw new Error(errors.join("\n"));
  console.log(`wrote ${output}`);
} finally {
  await browser.close();
  server.stop();
}
