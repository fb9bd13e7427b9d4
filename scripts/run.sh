#!/usr/bin/env bash
# Builds the emulator and starts it. Arguments go to the emulator: --demo
# runs it live on zeph-sensors.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what the emulator needs; scripts/test.sh builds the rest.
cmake --build build/release -j "$(nproc)" --target zeph zeph-sensors zeph-bench
exec build/release/host/zeph "$@"
