#!/usr/bin/env bash
# Pictures of a live session under Xvfb: the emulator connected to the
# sensor simulator, which spoils some frames. Writes the link monitor's
# window to OUT-monitor.png and, from a second run without the monitor open,
# the emulator's window (its status bar holds the health line) to
# OUT-window.png.
# usage: host/tools/monitor_screenshot.sh ZEPH-BINARY ZEPH-SENSORS-BINARY OUT [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zeph=$1
sensors=$2
out=$3
wait_s=${4:-8}

work=$(mktemp -d)
"$sensors" --corrupt 15 --seed 3 >"$work/sensors.out" 2>&1 &
sensors_pid=$!
# shellcheck source=xvfb_session.sh
. "$here/xvfb_session.sh"
stop_sensors() {
  kill "$sensors_pid" 2>/dev/null || true
  wait "$sensors_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap 'stop_sensors; xvfb_stop' EXIT
line=
for _ in $(seq 1 50); do
  line=$(sed -n 's/^zeph-sensors: pseudo-terminal //p' "$work/sensors.out")
  [ -n "$line" ] && break
  sleep 0.1
done
[ -n "$line" ] || { echo "zeph-sensors did not start" >&2; exit 1; }

# The box of a window by its title, as X Y WIDTH HEIGHT.
box() {
  xwininfo -name "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}
# One run of the emulator; pictures the window named $1 into $2.
picture() {
  local title=$1 png=$2
  shift 2
  "$zeph" --power-on --port "$line" --connect "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$wait_s"
  kill -0 "$pid" || { echo "zeph did not start" >&2; exit 1; }
  # shellcheck disable=SC2046
  python3 "$here/xwd_to_png.py" "$XVFB_FBDIR/Xvfb_screen0" "$png" $(box "$title")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
picture "Link Monitor" "$out-monitor.png" --monitor
picture "Lumorial ZEPH" "$out-window.png"
