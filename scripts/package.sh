#!/usr/bin/env bash
# Builds the Debian package zeph_VERSION_ARCH.deb with CPack and prints its path.
# usage: scripts/package.sh [BUILD]   (default build/release; configured here when it is not yet)
# Install it with: sudo apt install ./zeph_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
scripts/setup-debian.sh
[ -f "$build/CMakeCache.txt" ] || scripts/configure-release.sh "$build"
# Only the package's path goes to standard output.
cmake --build "$build" -j "${ZEPH_JOBS:-$(nproc)}" >&2
# cpack names the package it wrote: "CPack: - package: PATH generated."
log=$(cd "$build" && cpack -G DEB 2>&1)
deb=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$log")
[ -f "$deb" ] || { echo "$log" >&2; echo "package.sh: cpack wrote no package" >&2; exit 1; }
echo "$deb"
