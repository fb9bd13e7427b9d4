#!/usr/bin/env bash
# Builds everything and runs every test twice: an ordinary build with warnings
# as errors, then a build with AddressSanitizer and UndefinedBehaviorSanitizer.
# The ordinary build also becomes the Debian package, which is checked with
# the programs it installs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh

jobs=${ZEPH_JOBS:-$(nproc)}   # ZEPH_JOBS=N limits the build and the tests to N at once
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

echo "== ordinary build"
ZEPH_CONFIGURE_VERBOSE=1 scripts/configure-release.sh
cmake --build build/release -j "$jobs"
ctest --test-dir build/release -j "$jobs" --timeout 600

echo "== Debian package"
deb=$(ZEPH_JOBS=$jobs scripts/package.sh build/release)
scripts/check-package.sh "$deb" build/release

echo "== sanitizer build"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEPH_WERROR=ON -DZEPH_SANITIZE=ON \
  -DZEPH_BUILD_BENCHMARKS=OFF
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$PWD/tests/leaks.supp:print_suppressions=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize -j "$jobs" --timeout 900

echo "== web page"
if [ "${ZEPH_SKIP_WEB:-0}" = 1 ]; then
  echo "web page tests SKIPPED (ZEPH_SKIP_WEB=1)"
  echo "== the native tests passed; the web page's tests were skipped"
else
  scripts/test-web.sh
  echo "== all tests passed"
fi
