#!/usr/bin/env bash
# Renews every golden screen from what the instrument now draws: builds
# zeph-bench and runs the repository's scripts with --update, which rewrites
# the goldens that differ and writes the missing ones; then the documents'
# pictures made from goldens (docs/img/pictures.sh), which the tests compare
# with them. Review the result with `git diff tests/golden docs/img` before
# committing it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/configure-release.sh
cmake --build build/release --target zeph-bench zeph-lcd-png
build/release/bench/zeph-bench --update tests/scripts/*.zb
docs/img/pictures.sh build/release/bench/zeph-lcd-png
