#!/usr/bin/env bash
# zeph-bench's speed on the attitude display: frames a second without printing,
# and printing the LCD picture every frame to /dev/null; for one or more
# builds side by side (each BENCH a zeph-bench), best of ROUNDS runs.
# usage: benchmarks/bench-throughput.sh [BENCH...]   (FRAMES: 200000, ROUNDS: 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$root/build/release/bench/zeph-bench"
frames=${FRAMES:-200000}
rounds=${ROUNDS:-3}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Banked and pitched, past the splash; then the measured frames.
head='slider roll 30
slider pitch 5
on
wait 80'
printf '%s\nwait %d\nclose\n' "$head" "$frames" >"$dir/quiet.zb"
{
  echo "$head"
  for _ in $(seq 1 $((frames / 2))); do printf 'print lcd\nwait\n'; done
  echo close
} >"$dir/printing.zb"

# Frames a second of the best run.
rate() {
  local bench=$1 script=$2 n=$3 best=0 t0 t1 r
  for _ in $(seq 1 "$rounds"); do
    t0=$(date +%s%N)
    "$bench" "$script" >/dev/null
    t1=$(date +%s%N)
    r=$(awk -v n="$n" -v ns=$((t1 - t0)) 'BEGIN { printf "%d", n / (ns / 1e9) }')
    [ "$r" -gt "$best" ] && best=$r
  done
  echo "$best"
}

for bench in "$@"; do
  echo "$bench: $(rate "$bench" "$dir/quiet.zb" "$frames") frames/s quiet," \
    "$(rate "$bench" "$dir/printing.zb" $((frames / 2))) frames/s printing every frame"
done
