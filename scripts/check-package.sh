#!/usr/bin/env bash
# Checks the Debian package and the install it is made from, as a user would
# meet them: the package's file list and control fields, Debian's own checkers
# (lintian, desktop-file-validate, man), and the programs installed by
# cmake --install into a scratch prefix, run from there with nothing of the
# source or build tree.
# usage: scripts/check-package.sh DEB BUILD   (scripts/package.sh makes DEB from BUILD)
set -euo pipefail
if [ $# -ne 2 ] || [ ! -f "$1" ] || [ ! -f "$2/CMakeCache.txt" ]; then
  echo "usage: scripts/check-package.sh DEB BUILD" >&2
  exit 2
fi
deb=$(realpath "$1")
build=$(realpath "$2")
source=$(realpath "$(dirname "$0")/..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "check-package: $*" >&2
  failures=$((failures + 1))
}

programs=(zeph zeph-bench zeph-lcd-png zeph-line zeph-sensors)
version=$(dpkg-deb -f "$deb" Version)
icon_sizes=(16 24 32 48 64 128 256)

# What the package must hold, below its prefix: the programs and their
# manual pages, the desktop entry and its icons, and the documents as the
# source tree has them.
{
  for p in "${programs[@]}"; do
    echo "bin/$p"
    echo "share/man/man1/$p.1.gz"
  done
  echo share/applications/zeph.desktop
  for s in "${icon_sizes[@]}"; do echo "share/icons/hicolor/${s}x$s/apps/zeph.png"; done
  echo share/doc/zeph/README.md
  git -C "$source" ls-files docs | grep -E '\.(md|png)$' | sed 's|^|share/doc/zeph/|'
  git -C "$source" ls-files bench/examples | sed 's|^bench/|share/doc/zeph/|'
  # The analysers' decoders of the line.
  echo share/zeph/wireshark/zeph.lua
  git -C "$source" ls-files 'tools/sigrok/zeph/*.py' | sed 's|^tools/|share/zeph/|'
  # The Python package, and the metadata by which pytest finds its plugin.
  git -C "$source" ls-files 'python/zeph/*.py' | sed 's|^python/|lib/python3/dist-packages/|'
  for f in METADATA entry_points.txt top_level.txt; do echo "lib/python3/dist-packages/zeph-$version.dist-info/$f"; done
} | sort >"$work/expected"

# The package's files (not its folders), below /usr.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort >"$work/packaged"
diff -u "$work/expected" "$work/packaged" >"$work/diff" || fail "the package's files differ from those expected:
$(cat "$work/diff")"

depends=$(dpkg-deb -f "$deb" Depends)
# Computed from the programs' libraries, so Qt's own packages are among them.
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6; do
  tr ',' '\n' <<<"$depends" | awk '{ print $1 }' | grep -qxF "$needed" || fail "Depends lacks $needed: $depends"
done

# What the rest of the package works with: the Python package is a module of
# Debian's python3; the plugin runs under pytest, the dissector under
# Wireshark or tshark, the decoder under sigrok-cli or PulseView.
recommends=$(dpkg-deb -f "$deb" Recommends)
suggests=$(dpkg-deb -f "$deb" Suggests)
fields() { tr ',' '\n' <<<"$1" | sed 's/^ *//; s/ *$//'; }
for needed in man-db python3; do
  fields "$recommends" | grep -qxF "$needed" || fail "Recommends lacks $needed: $recommends"
done
for needed in python3-pytest python3-pytest-xdist 'wireshark | tshark' sigrok-cli pulseview; do
  fields "$suggests" | grep -qxF "$needed" || fail "Suggests lacks $needed: $suggests"
done

# Debian's package checker. A team address has no real mail host, and the
# package carries neither a Debian changelog nor a copyright file.
lintian --fail-on error,warning --suppress-tags bogus-mail-host,no-changelog,no-copyright-file "$deb" \
  >"$work/lintian" 2>&1 || fail "lintian:
$(cat "$work/lintian")"

# Debian's hardening of the programs (dpkg-buildflags): relocations
# read-only and bound at start, and the library's checked calls in use.
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
for p in "${programs[@]}"; do
  elf=$work/unpacked/usr/bin/$p
  # Read whole first: grep -q ending early would fail the pipe under pipefail.
  segments=$(readelf -lW "$elf") dynamic=$(readelf -dW "$elf") symbols=$(readelf --dyn-syms -W "$elf")
  grep -q GNU_RELRO <<<"$segments" || fail "$p is not linked with relro"
  grep -Eq 'BIND_NOW|\(FLAGS_1\).* NOW' <<<"$dynamic" || fail "$p is not linked with bindnow"
  grep -Eq ' __[a-z_]+_chk(@|$)' <<<"$symbols" || fail "$p is not built with _FORTIFY_SOURCE"
done

# The same install into a scratch prefix, as cmake --install makes it.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$work/installed"
diff -u "$work/packaged" "$work/installed" >"$work/diff" ||
  fail "cmake --install and the package differ:
$(cat "$work/diff")"
if grep -rlF -e "$source" -e "$build" "$prefix" >"$work/refs"; then
  fail "installed files name the source or build tree: $(tr '\n' ' ' <"$work/refs")"
fi

desktop-file-validate "$prefix/share/applications/zeph.desktop" >"$work/desktop" 2>&1 ||
  fail "desktop-file-validate: $(cat "$work/desktop")"

# The installed programs, from an empty folder, with only the system's own
# folders besides on the PATH.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
export PATH=$prefix/bin:/usr/bin:/bin QT_QPA_PLATFORM=offscreen
for p in "${programs[@]}"; do
  [ "$(command -v "$p")" = "$prefix/bin/$p" ] || fail "$p is not found in $prefix/bin"
  shown=$("$p" --version 2>&1) || fail "$p --version failed: $shown"
  [ "$shown" = "$p $version" ] || fail "$p --version says '$shown', the package is $version"
  "$p" --help >"$work/help" 2>&1 || fail "$p --help failed: $(cat "$work/help")"
  page=$(MANPATH=$prefix/share/man man -w "$p" 2>&1) || fail "man -w $p: $page"
  [ "$page" = "$prefix/share/man/man1/$p.1.gz" ] || fail "man -w $p finds $page"
  # The page renders without a warning and carries the version and the options of --help.
  text=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/man-warnings") || fail "man $p failed"
  if [ -s "$work/man-warnings" ]; then fail "man $p warns: $(cat "$work/man-warnings")"; fi
  grep -qF "$p $version" <<<"$text" || fail "man $p does not give the version $version"
  grep -qE '^ +--version$' <<<"$text" || fail "man $p does not list --version among the options"
  # It opens with how the program is called, and names each document where
  # the package puts it, a document that is there.
  grep -qx 'SYNOPSIS' <<<"$text" || fail "man $p has no SYNOPSIS"
  grep -qiE '^ +usage:' <<<"$text" && fail "man $p says usage: in its text"
  for doc in $(grep -oE '[^ ()]*docs/[a-z_-]+\.md' <<<"$text" | sort -u); do
    case $doc in
      /usr/share/doc/zeph/docs/*) [ -f "$prefix/share/doc/zeph/${doc#/usr/share/doc/zeph/}" ] ||
        fail "man $p names $doc, which the package does not hold" ;;
      *) fail "man $p names $doc, not where the package puts it" ;;
    esac
  done
done
man_bench=$(MANWIDTH=200 man -l "$prefix/share/man/man1/zeph-bench.1.gz")
for topic in 'rxframe ADDR B' 'expect NAME VALUE' 'TIME DIR BYTES' 'docs/bench.md'; do
  grep -qF "$topic" <<<"$man_bench" || fail "zeph-bench(1) does not mention '$topic'"
done

# A bench script from the installed documents, which moves the sliders to a
# heading of 270 and a pitch of 5 and powers on.
if out=$(zeph-bench "$prefix/share/doc/zeph/examples/power-on.zb" 2>&1); then
  for line in CurrentPage=MainDisplayPage Heading=270 Pitch=5; do
    grep -qx "$line" <<<"$out" || fail "the installed example does not print $line"
  done
else
  fail "zeph-bench on the installed example failed: $out"
fi

# The Python documents' first example, as it stands in the installed
# docs/python.md, run with the installed package and bench alone: it needs
# nothing the package does not bring.
awk '/^```python$/ { f = 1; next } /^```$/ { if (f) exit } f' "$prefix/share/doc/zeph/docs/python.md" >example.py
if ! out=$(PYTHONPATH=$prefix/lib/python3/dist-packages PYTHONDONTWRITEBYTECODE=1 ZEPH_BENCH='' \
  python3 example.py 2>&1); then
  fail "the installed docs/python.md example failed: $out"
fi

# A pytest suite of its own, with nothing but the installed package on the
# Python path: the plugin loads by its entry point and serves the unit with
# the installed bench, found on the PATH.
cat >test_installed.py <<'PY'
def test_the_installed_plugin_serves_a_fresh_unit(unit):
    unit.press("on")
    unit.wait_until("CurrentPage", "=", "MainDisplayPage")
    assert unit.state("PowerOnDepth") == 1
PY
if ! out=$(PYTHONPATH=$prefix/lib/python3/dist-packages PYTHONDONTWRITEBYTECODE=1 ZEPH_BENCH='' \
  python3 -m pytest -q -p no:cacheprovider test_installed.py 2>&1); then
  fail "pytest with the installed zeph package failed: $out"
fi

if [ "$failures" -ne 0 ]; then
  echo "check-package: $failures checks failed" >&2
  exit 1
fi
echo "check-package: $(basename "$deb") ($(stat -c %s "$deb") bytes, version $version) and its install are as expected"
