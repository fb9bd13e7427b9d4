#!/usr/bin/env bash
# CPU use of the window while nobody touches it, for two builds side by side
# under Xvfb: the still window (the floor), and the same with an hour's trace
# opened in a monitor window of its own (432,000 records: 100 attitude frames
# and 20 headings a second), each shown with its statistics as it opens.
# The time its threads ran over SECONDS_MEASURED, in nanoseconds from
# /proc/PID/task/*/schedstat (the clock ticks of /proc/PID/stat are too
# coarse for a tenth of a percent), as a share of one core; rounds
# interleaved, the minimum of ROUNDS.
# usage: benchmarks/monitor-idle.sh   (BASE, NEW: build folders with host/zeph;
#        ROUNDS, SECONDS_MEASURED: 3, 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
base=${BASE:?the baseline build folder}
new=${NEW:-$root/build/bench}
rounds=${ROUNDS:-3}
seconds=${SECONDS_MEASURED:-20}
for build in "$base" "$new"; do
  [ -x "$build/host/zeph" ] || { echo "monitor-idle.sh: no $build/host/zeph" >&2; exit 2; }
done

# shellcheck source=../host/tools/xvfb_session.sh
. "$root/host/tools/xvfb_session.sh"
work=$(mktemp -d)
zeph_pid=
stop_all() {
  if [ -n "$zeph_pid" ]; then
    kill "$zeph_pid" 2>/dev/null || true
    wait "$zeph_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
  xvfb_stop
}
trap stop_all EXIT

# The hour: every 8.333 ms a record, each sixth a heading.
trace=$work/hour.trace
awk 'BEGIN {
  print "# an hour of the line, for monitor-idle.sh"
  a = "82 E5 12 37 00 0A 00 05 00 00 00 00 00 01 00 00 00 00 00 00 00 6B 83"
  h = "82 E5 04 32 00 00 01 77 83"
  for (s = 0; s < 3600; ++s)
    for (i = 0; i < 120; ++i)
      printf "%.3f rx %s\n", s * 1000 + i * 1000 / 120, (i % 6 == 1) ? h : a
}' >"$trace"

run_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ ns += $1 } END { printf "%.0f\n", ns }'; }
# Percent of one core the program used over the measured stretch, once it
# has settled (the trace read, the first paints done).
measure() {
  "$@" >/dev/null 2>&1 &
  zeph_pid=$!
  sleep 6
  kill -0 "$zeph_pid" || { echo "monitor-idle.sh: $1 did not start" >&2; exit 1; }
  local t0 t1 s0 s1
  t0=$(run_ns "$zeph_pid")
  s0=$(date +%s.%N)
  sleep "$seconds"
  t1=$(run_ns "$zeph_pid")
  s1=$(date +%s.%N)
  kill "$zeph_pid"
  wait "$zeph_pid" 2>/dev/null || true
  zeph_pid=
  awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" 'BEGIN { printf "%.3f\n", 100 * (t1 - t0) / 1e9 / (s1 - s0) }'
}

runs=(base-still new-still base-trace new-trace)
declare -A best
for round in $(seq 0 $((rounds - 1))); do
  for k in "${!runs[@]}"; do
    run=${runs[$(((k + round) % ${#runs[@]}))]}
    build=$base
    [ "${run%%-*}" = new ] && build=$new
    if [ "${run#*-}" = still ]; then
      v=$(measure "$build/host/zeph")
    else
      v=$(measure "$build/host/zeph" --open "$trace")
    fi
    echo "round $round $run: $v %" >&2
    if [ -z "${best[$run]:-}" ] || awk -v a="$v" -v b="${best[$run]}" 'BEGIN { exit !(a < b) }'; then
      best[$run]=$v
    fi
  done
done
printf '%-40s %10s %10s %10s %8s %10s\n' work baseline now floor ratio target
awk -v b="${best[base-trace]}" -v n="${best[new-trace]}" -v f="${best[new-still]}" -v fb="${best[base-still]}" 'BEGIN {
  printf "%-40s %9.3f%% %9.3f%% %9.3f%% %7.2fx %10s\n", "an opened 1 h trace, nobody touching it", b, n, f, (f > 0 ? n / f : 0), "<= 0.3 %"
  printf "%-40s %9.3f%% %9.3f%% %10s %8s %10s\n", "the still window", fb, f, "", "", ""
}'
