#!/usr/bin/env bash
# Builds the emulator and starts it. Arguments go to the emulator: --demo
# runs it live on zeph-sensors.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
# The options test.sh builds with, so that neither rebuilds what the other built.
scripts/configure-release.sh
# Only what the emulator needs; scripts/test.sh builds the rest.
cmake --build build/release -j "$(nproc)" --target zeph zeph-sensors zeph-bench
exec build/release/host/zeph "$@"
