#!/usr/bin/env bash
# Takes a picture of the running emulator's window under Xvfb.
# usage: host/tools/screenshot.sh [--force] ZEPH-BINARY OUT.png [SECONDS]
# The window is powered on and taken SECONDS (default 6) later. An existing
# OUT.png is replaced only with --force. Nothing is written when the window
# did not show; the status is then 1 (2 for a bad command line).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
me=screenshot.sh
usage() {
  echo "usage: host/tools/screenshot.sh [--force] ZEPH-BINARY OUT.png [SECONDS]" >&2
  exit 2
}
force=0
if [ "${1:-}" = "--force" ]; then
  force=1
  shift
fi
[ $# -ge 2 ] && [ $# -le 3 ] || usage
zeph=$1
out=$2
wait_s=${3:-6}
case $wait_s in '' | *[!0-9]*) echo "$me: SECONDS must be a whole number, not '$wait_s'" >&2; exit 2 ;; esac
if [ ! -x "$zeph" ] || [ -d "$zeph" ]; then
  echo "$me: no program at $zeph (./scripts/run.sh builds build/release/host/zeph)" >&2
  exit 2
fi
if [ -e "$out" ] && [ "$force" -eq 0 ]; then
  echo "$me: $out exists; give --force to replace it" >&2
  exit 2
fi
outdir=$(dirname "$out")
if [ ! -d "$outdir" ]; then
  echo "$me: no folder $outdir for $out" >&2
  exit 2
fi

# shellcheck source=xvfb_session.sh
. "$here/xvfb_session.sh"
zeph_start "$zeph" --power-on
sleep "$wait_s"
if ! kill -0 "$ZEPH_PID" 2>/dev/null; then
  status=0
  wait "$ZEPH_PID" || status=$?
  echo "$me: $zeph ended (status $status) before its window could be taken; nothing written" >&2
  exit 1
fi
# Into a file of its own first: $out is touched only by a good picture.
tmp=$(mktemp "$outdir/.screenshot-XXXXXX.png")
if ! python3 "$here/xwd_to_png.py" "$XVFB_FBDIR/Xvfb_screen0" "$tmp"; then
  rm -f "$tmp"
  echo "$me: nothing written" >&2
  exit 1
fi
chmod 644 "$tmp"
verb=wrote
[ -e "$out" ] && verb=replaced
mv "$tmp" "$out"
echo "$me: $verb $out"
