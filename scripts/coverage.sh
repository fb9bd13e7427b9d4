#!/usr/bin/env bash
# The instrument's code under the whole suite: a build with gcov's counters
# (build/coverage), every test run, then line and branch coverage of the
# instrument's folders with Debian's gcovr, as text on standard output and
# as HTML pages in build/coverage/html/. Beside it, the bench's behaviour
# coverage of the suite's scripts (docs/bench.md). Not part of test.sh.
# usage: scripts/coverage.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh coverage

jobs=${ZEPH_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
out=build/coverage
instrument='(base|lcd|core|link|displays|menus|unit)/'

# Without ccache: an object it hands back may carry another tree's counter
# files, and every program's counters of it then disagree.
cmake -S . -B build/coverage -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEPH_COVERAGE=ON -DZEPH_BUILD_BENCHMARKS=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER=
cmake --build "$out" -j "$jobs"
# Counters of an earlier run are not this one's.
find "$out" -name '*.gcda' -delete
# Whatever gcov has to say goes to a file, not into the standard error the tests read.
export GCOV_ERROR_FILE=$PWD/$out/gcov-errors.log
ctest --test-dir "$out" -j "$jobs" --timeout 900 >"$out/ctest.log" || {
  tail -20 "$out/ctest.log"
  exit 1
}
grep 'tests passed' "$out/ctest.log"

# The instrument's sources only, not its tests; every program's runs count.
filters=(--root . --filter "$instrument" --exclude '.*/tests/.*' --object-directory "$out")
mkdir -p "$out/html"
gcovr "${filters[@]}" --txt --print-summary -j "$jobs" | tee "$out/coverage.txt"
gcovr "${filters[@]}" --html-details "$out/html/index.html" -j "$jobs" >/dev/null
echo "pages: $out/html/index.html"
echo "== behaviour coverage of the suite's scripts"
"$out/bench/zeph-bench" -j "$jobs" --coverage "$out/behaviour.json" tests/scripts/*.zb >"$out/behaviour-run.txt"
tail -1 "$out/behaviour-run.txt"
"$out/bench/zeph-bench" --coverage-report "$out/behaviour.json" --html "$out/behaviour.html" >"$out/behaviour.txt"
sed -n 1p "$out/behaviour.txt"
echo "the summary: $out/behaviour.txt, the page: $out/behaviour.html"
