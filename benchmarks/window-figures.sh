#!/usr/bin/env bash
# The window's speed figures under Xvfb, for one or more builds side by side
# (each PROBE a zeph-window-probe): frame rate and CPU use on a still screen,
# connected to zeph-sensors at 100 messages a second (RATE), and so with the link monitor
# open; and the time to the first paint against an empty Qt window (median of
# ROUNDS runs, in ms).
# usage: benchmarks/window-figures.sh [PROBE...]   (SECONDS_MEASURED, ROUNDS, RATE: 10, 9, 100)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$root/build/release/host/zeph-window-probe"
seconds=${SECONDS_MEASURED:-10}
rounds=${ROUNDS:-9}

# shellcheck source=../host/tools/xvfb_session.sh
. "$root/host/tools/xvfb_session.sh"
sensors_pid=
line=$(mktemp -u /tmp/zeph-line.XXXXXX)
stop_all() {
  if [ -n "$sensors_pid" ]; then
    kill "$sensors_pid" 2>/dev/null || true
    wait "$sensors_pid" 2>/dev/null || true
  fi
  xvfb_stop
}
trap stop_all EXIT
"$root/build/release/sensors/zeph-sensors" --link "$line" --rate "${RATE:-100}" >/dev/null 2>&1 &
sensors_pid=$!
for _ in $(seq 1 50); do [ -e "$line" ] && break; sleep 0.1; done

# Milliseconds from starting the program to its first paint.
first_paint() {
  local t0 t1
  t0=$(date +%s%N)
  t1=$("$@" 2>/dev/null)
  echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for probe in "$@"; do
  echo "== $probe"
  echo "still screen: $("$probe" load "$seconds" 2>/dev/null)"
  echo "connected:    $("$probe" load "$seconds" --connect --port "$line" 2>/dev/null)"
  echo "and monitor:  $("$probe" load "$seconds" --connect --monitor --port "$line" 2>/dev/null)"
done
# First paints interleaved, so that a busy moment of the machine falls on all,
# in an order that turns each round: a program started right after another
# waits for the X server to tidy up after that one, so each run takes each
# place in turn.
runs=(minimal "$@")
declare -A paints
for round in $(seq 0 $((rounds - 1))); do
  for k in "${!runs[@]}"; do
    run=${runs[$(((k + round) % ${#runs[@]}))]}
    if [ "$run" = minimal ]; then
      paints[minimal]+="$(first_paint "$1" first-paint-minimal) "
    else
      paints[$run]+="$(first_paint "$run" first-paint) "
    fi
  done
done
minimal=$(echo "${paints[minimal]}" | tr ' ' '\n' | grep . | median)
echo "first paint, empty Qt window: $minimal ms"
for probe in "$@"; do
  ms=$(echo "${paints[$probe]}" | tr ' ' '\n' | grep . | median)
  echo "first paint, $probe: $ms ms ($(awk -v a="$ms" -v b="$minimal" 'BEGIN { printf "%.2f", a / b }') times)"
done
