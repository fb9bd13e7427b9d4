#!/usr/bin/env bash
# Builds the web page and runs its browser tests in headless Chromium,
# comparing its pictures with the native zeph-bench's.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build-web.sh
if [ ! -x build/release/bench/zeph-bench ]; then
  scripts/configure-release.sh
  cmake --build build/release -j "${ZEPH_JOBS:-$(nproc)}" --target zeph-bench
fi
node_major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$node_major" -lt 18 ]; then
  echo "test-web.sh: the browser driver needs Node.js 18 or newer; this is $(node --version)" >&2
  exit 1
fi
(cd web && npm ci --no-audit --no-fund --loglevel=error)
node --test web/tests/
