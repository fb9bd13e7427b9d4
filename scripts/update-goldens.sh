#!/usr/bin/env bash
# Renews every golden screen from what the instrument now draws: builds
# zeph-bench and runs the repository's scripts with --update, which rewrites
# the goldens that differ and writes the missing ones. Review the result with
# `git diff tests/golden` before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target zeph-bench
build/release/bench/zeph-bench --update tests/scripts/*.zb
