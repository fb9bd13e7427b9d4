#!/usr/bin/env bash
# The web page's speed figures beside the native build's, in one run: a
# flight display's frame in the page and natively, and the page's CPU use at
# the default frame pace in headless Chromium.
# usage: benchmarks/web-speed.sh [SECONDS]   (the CPU interval, default 20)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build-web.sh >/dev/null
scripts/configure-release.sh
cmake --build build/release --target displays-benchmark >/dev/null
(cd web && npm ci --no-audit --no-fund --loglevel=error)
node web/speed.mjs build/release/benchmarks/displays-benchmark "${1:-20}"
