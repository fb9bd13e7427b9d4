#!/usr/bin/env bash
# CPU use of the running emulator (powered on, default frame pace) under
# Xvfb: the whole process's user + system time over a measured interval,
# read from /proc, as a share of one core.
# usage: benchmarks/cpu-usage.sh [ZEPH-BINARY] [SECONDS]   (ZEPH_ARGS: more options)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zeph=${1:-$root/build/release/host/zeph}
seconds=${2:-10}
if [ ! -x "$zeph" ] || [ -d "$zeph" ]; then
  echo "cpu-usage.sh: no program at $zeph (./scripts/run.sh builds build/release/host/zeph)" >&2
  exit 2
fi

# shellcheck source=../host/tools/xvfb_session.sh
. "$root/host/tools/xvfb_session.sh"
zeph_start "$zeph" --power-on ${ZEPH_ARGS:-}

# utime and stime are fields 14 and 15 of /proc/PID/stat; the command name
# (field 2) is in parentheses and may hold spaces, so count after it.
cpu_ticks() { sed 's/.*) //' "/proc/$ZEPH_PID/stat" | awk '{ print $12 + $13 }'; }

sleep 4 # past the splash: measure the running display
kill -0 "$ZEPH_PID" || { echo "zeph did not start" >&2; exit 1; }
t0=$(cpu_ticks)
s0=$(date +%s.%N)
sleep "$seconds"
t1=$(cpu_ticks)
s1=$(date +%s.%N)
hz=$(getconf CLK_TCK)
awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$hz" 'BEGIN {
  wall = s1 - s0; cpu = (t1 - t0) / hz
  printf "zeph CPU use: %.2f s of CPU in %.2f s = %.1f %% of one core\n", cpu, wall, 100 * cpu / wall
}'
