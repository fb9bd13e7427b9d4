#!/usr/bin/env bash
# Takes a picture of the running emulator's window under Xvfb.
# usage: host/tools/screenshot.sh ZEPH-BINARY OUT.png [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zeph=$1
out=$2
wait_s=${3:-6}

# shellcheck source=xvfb_session.sh
. "$here/xvfb_session.sh"
zeph_start "$zeph" --power-on
sleep "$wait_s"
python3 "$here/xwd_to_png.py" "$XVFB_FBDIR/Xvfb_screen0" "$out"
