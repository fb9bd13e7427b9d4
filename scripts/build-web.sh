#!/usr/bin/env bash
# Builds the instrument's web page with Debian's Emscripten into
# build/web/site/: zeph-web.wasm, its loader zeph-web.js and the page.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh web
# Emscripten's JavaScript tools take their modules from Debian's node
# packages, also under a node that is not Debian's.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPH_WERROR=ON >/dev/null
cmake --build build/web -j "${ZEPH_JOBS:-$(nproc)}"
echo "The page: build/web/site/index.html"
