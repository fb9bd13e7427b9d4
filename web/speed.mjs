// The web page's speed figures beside the native build's, in one run:
//  - a flight display's frame drawn in the page (WebAssembly, bench.html)
//    against the native displays-benchmark;
//  - the CPU use of the page at the default frame pace in headless Chromium,
//    all of the browser's processes, over a measured interval.
// usage: node web/speed.mjs DISPLAYS-BENCHMARK [SECONDS]   (benchmarks/web-speed.sh)
import { spawnSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { Patience, launchBrowser, openPage, startServer, waitForState } from "./tests/harness.mjs";

const [nativeBenchmark, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg ?? 20);
if (!nativeBenchmark || !(seconds > 0)) {
  console.error("usage: node web/speed.mjs DISPLAYS-BENCHMARK [SECONDS]");
  process.exit(2);
}

// The fastest of ten repetitions, as the page's figure: on a shared machine
// the fastest is the one least disturbed by the others.
function nativeFrames() {
  const run = spawnSync(nativeBenchmark, ["--benchmark_format=json", "--benchmark_repetitions=10"], {
    encoding: "utf8",
  });
  if (run.status !== 0) throw new Error(`${nativeBenchmark} failed: ${run.stderr}`);
  const micros = new Map();
  for (const b of JSON.parse(run.stdout).benchmarks) {
    if (b.run_type !== "iteration") continue;
    const scale = { ns: 1e-3, us: 1, ms: 1e3 }[b.time_unit];
    micros.set(b.run_name, Math.min(micros.get(b.run_name) ?? Infinity, b.real_time * scale));
  }
  return micros;
}

// utime + stime of the browser's processes (the Chromium descendants of this
// one, not the static server), in clock ticks.
function browserTicks(rootPid = process.pid) {
  const parent = new Map();
  const ticks = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, "utf8");
    } catch {
      continue; // ended meanwhile
    }
    const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    parent.set(Number(entry), Number(fields[1]));
    if (/chrom/i.test(name)) ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
  }
  let sum = 0;
  for (const [pid, t] of ticks) {
    for (let p = parent.get(pid); p > 1; p = parent.get(p) ?? 0) {
      if (p === rootPid) {
        sum += t;
        break;
      }
    }
  }
  return sum;
}

const clockTicks = Number(spawnSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).stdout.trim());

const server = await startServer();
const browser = await launchBrowser();
try {
  const { page: bench } = await openPage(browser, `${server.url}bench.html`);
  await bench.waitForFunction(() => window.benchResults !== undefined, null, { timeout: 10 * Patience });
  const web = await bench.evaluate(() => window.benchResults);
  await bench.close();
  const native = nativeFrames();

  console.log("frame (clear + main display page)   native µs   page µs   page/native   page + canvas µs");
  let worst = 0;
  for (const r of web) {
    const n = native.get(r.name);
    const ratio = r.drawMicros / n;
    worst = Math.max(worst, ratio);
    console.log(`${r.name.padEnd(36)} ${n.toFixed(2).padStart(9)} ${r.drawMicros.toFixed(2).padStart(9)} ` +
                `${ratio.toFixed(2).padStart(13)} ${r.withCanvasMicros.toFixed(2).padStart(18)}`);
  }
  console.log(`slowest page/native ratio: ${worst.toFixed(2)}`);

  for (const query of ["?power-on", "?power-on&sensors=none"]) {
    const { page } = await openPage(browser, `${server.url}${query}`);
    await waitForState(page, "CurrentPage", "MainDisplayPage");
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const task = async () =>
      (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
    const frames0 = await page.evaluate(() => window.zeph.page.framesPresented);
    const t0 = browserTicks();
    const task0 = await task();
    const wall0 = performance.now();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const wall = (performance.now() - wall0) / 1000;
    const cpu = (browserTicks() - t0) / clockTicks;
    const mainThread = (await task()) - task0;
    const frames = (await page.evaluate(() => window.zeph.page.framesPresented)) - frames0;
    console.log(`page ${query}: ${(frames / wall).toFixed(1)} frames/s; CPU of all Chromium processes ` +
                `${cpu.toFixed(2)} s in ${wall.toFixed(1)} s = ${((100 * cpu) / wall).toFixed(1)} % of one core; ` +
                `the page's main thread busy ${((100 * mainThread) / wall).toFixed(1)} %`);
    await page.close();
  }
} finally {
  await browser.close();
  server.stop();
}
