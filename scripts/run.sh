#!/usr/bin/env bash
# Builds the emulator and starts it. Arguments go to the emulator.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"
if [ -x build/release/host/zeph ]; then
  exec build/release/host/zeph "$@"
fi
# Until the window is built: a headless demo of the power-on.
exec build/release/bench/zeph-bench bench/examples/power-on.zb
