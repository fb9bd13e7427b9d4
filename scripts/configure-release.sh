#!/usr/bin/env bash
# Configures the ordinary build in BUILD (default build/release) with the one
# set of options every script uses for it: run.sh, test.sh, package.sh and
# the others share the folder, so a second configure with other options would
# rebuild everything. Quiet unless ZEPH_CONFIGURE_VERBOSE=1.
# usage: scripts/configure-release.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ "${ZEPH_CONFIGURE_VERBOSE:-0}" = 1 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEPH_WERROR=ON
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEPH_WERROR=ON >/dev/null
fi
