#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 (bookworm).
# Runs apt-get only for packages that are missing; needs root or sudo then.
# usage: scripts/setup-debian.sh [web|coverage]   (web: also the web page's tools;
#        coverage: also gcovr, for scripts/coverage.sh)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-serialport-dev libgl-dev libfontconfig-dev
  xvfb xauth fonts-dejavu-core fonts-dejavu-extra
  # The manual pages, the Debian package and Debian's checkers of both.
  help2man dpkg-dev file lintian desktop-file-utils man-db
  # The bench's JUnit report read back as CI servers read it; the Python
  # package's tests: Debian's pytest and its runner of parallel workers.
  python3 python3-junitparser python3-pytest python3-pytest-xdist
  # The Python package built by pip, which its tests check: Debian's build backend.
  python3-setuptools python3-wheel
  # The field's analysers, which zeph-line's tests run.
  tshark sigrok-cli
  # xxd, for the hex dumps zeph-line decode reads as xxd -p writes them.
  xxd
  # socat, for the tap on a simulated line (tools/line-tap.sh) that zeph-line's tests run.
  socat
)
# The web page: Emscripten, and Chromium for its browser tests.
[ "${1:-}" = web ] && packages+=(emscripten chromium)
# The instrument's code coverage (scripts/coverage.sh): gcov's reports.
[ "${1:-}" = coverage ] && packages+=(gcovr)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The MCP server's tests (bench/tests/mcp/) and the browser tests run under
# Node.js with npm; a node of the machine's own (not Debian's package) is kept.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
# tshark asks whether to let ordinary users capture; the tests need no such group.
echo "wireshark-common wireshark-common/install-setuid boolean false" | "${sudo_cmd[@]}" debconf-set-selections
# On a shared machine another install may hold the package lock: wait for it.
lock=(-o DPkg::Lock::Timeout=600)
"${sudo_cmd[@]}" apt-get "${lock[@]}" update -q
"${sudo_cmd[@]}" apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
