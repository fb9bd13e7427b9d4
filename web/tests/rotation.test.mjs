// The horizon's turned points in WebAssembly equal the long double rotation's
// plain cast at every point the native unit tests compare (rotation_check.cpp).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import path from "node:path";
import { test } from "node:test";
import { siteDir } from "./harness.mjs";

test("the web page turns every horizon point as the long double cast does", () => {
  const check = path.join(siteDir, "..", "checks", "zeph-web-rotation-check.js");
  const run = spawnSync(process.execPath, [check], { encoding: "utf8" });
  assert.equal(run.status, 0, `${run.stdout}${run.stderr}`);
  const [, compared, differ] = run.stdout.match(/(\d+) points compared, (\d+) differ/) ?? [];
  assert.equal(Number(differ), 0, run.stdout);
  assert.ok(Number(compared) > 4000000, run.stdout);
});
