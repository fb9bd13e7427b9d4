#!/usr/bin/env bash
# CPU use of the window with the link monitor open on a live line, for two
# builds side by side under Xvfb: connected to zeph-sensors at 100 messages a
# second of each sensor (RATE; the line full, the simulator dropping what
# would wait), the monitor's statistics and plot hidden,
# then (the new build only: the baseline's probe takes no such options) with
# the statistics shown, the plot shown, and both. Each figure is
# zeph-window-probe's CPU share over SECONDS_MEASURED; rounds interleaved,
# the minimum of ROUNDS.
# usage: benchmarks/monitor-live.sh   (BASE, NEW: build folders with
#        host/zeph-window-probe; ROUNDS, SECONDS_MEASURED, RATE: 3, 10, 100)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
base=${BASE:?the baseline build folder}
new=${NEW:-$root/build/bench}
rounds=${ROUNDS:-3}
seconds=${SECONDS_MEASURED:-10}
for build in "$base" "$new"; do
  [ -x "$build/host/zeph-window-probe" ] || { echo "monitor-live.sh: no $build/host/zeph-window-probe" >&2; exit 2; }
done
[ -x "$new/sensors/zeph-sensors" ] || { echo "monitor-live.sh: no $new/sensors/zeph-sensors" >&2; exit 2; }

# shellcheck source=../host/tools/xvfb_session.sh
. "$root/host/tools/xvfb_session.sh"
sensors_pid=
line=$(mktemp -u /tmp/zeph-line.XXXXXX)
stop_sensors() {
  if [ -n "$sensors_pid" ]; then
    kill "$sensors_pid" 2>/dev/null || true
    wait "$sensors_pid" 2>/dev/null || true
  fi
  sensors_pid=
}
trap 'stop_sensors; xvfb_stop' EXIT
# A fresh simulator for each run: one that outlived a display goes on with
# the queue it had. The line is full at this rate; --overload drop keeps
# its frames current rather than ever later.
start_sensors() {
  rm -f "$line"
  "$new/sensors/zeph-sensors" --link "$line" --rate "${RATE:-100}" --overload drop >/dev/null 2>&1 &
  sensors_pid=$!
  for _ in $(seq 1 50); do [ -e "$line" ] && break; sleep 0.1; done
}

# The probe's CPU share, a number.
cpu() {
  "$@" 2>/dev/null | sed -n 's/.*CPU \([0-9.]*\) %.*/\1/p'
}

runs=(base new new-statistics new-plot new-both)
declare -A best
for round in $(seq 0 $((rounds - 1))); do
  for k in "${!runs[@]}"; do
    run=${runs[$(((k + round) % ${#runs[@]}))]}
    build=$new
    shown=()
    case $run in
    base) build=$base ;;
    new-statistics) shown=(--statistics) ;;
    new-plot) shown=(--plot) ;;
    new-both) shown=(--statistics --plot) ;;
    esac
    start_sensors
    v=$(cpu "$build/host/zeph-window-probe" load "$seconds" --connect --monitor --port "$line" "${shown[@]}")
    stop_sensors
    echo "round $round $run: $v %" >&2
    if [ -z "${best[$run]:-}" ] || awk -v a="$v" -v b="${best[$run]}" 'BEGIN { exit !(a < b) }'; then
      best[$run]=$v
    fi
  done
done
printf '%-52s %10s %10s\n' work baseline now
printf '%-52s %9s%% %9s%%\n' "live monitor, statistics and plot hidden" "${best[base]}" "${best[new]}"
printf '%-52s %10s %9s%%\n' "live monitor, statistics shown" "" "${best[new-statistics]}"
printf '%-52s %10s %9s%%\n' "live monitor, plot shown" "" "${best[new-plot]}"
printf '%-52s %10s %9s%%\n' "live monitor, statistics and plot shown" "" "${best[new-both]}"
