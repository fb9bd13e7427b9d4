#!/usr/bin/env bash
# zeph-bench's speed with sensor traffic on its line, paced against instant:
# an attitude frame given every pass, best of ROUNDS runs each.
# usage: benchmarks/bench-line-pace.sh [BENCH]   (FRAMES: 200000, ROUNDS: 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/release/bench/zeph-bench}
frames=${FRAMES:-200000}
rounds=${ROUNDS:-5}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

{
  printf 'connect\non\nwait 80\n'
  for _ in $(seq 1 "$frames"); do
    printf 'rxframe E5 37 00 0A 00 FB FF 00 00 00 00 01 00 2C 01 00 00\nwait\n'
  done
  echo close
} >"$dir/fed.zb"

rate() {
  local best=0 t0 t1 r
  for _ in $(seq 1 "$rounds"); do
    t0=$(date +%s%N)
    "$bench" --line "$1" "$dir/fed.zb" >/dev/null
    t1=$(date +%s%N)
    r=$(awk -v n="$frames" -v ns=$((t1 - t0)) 'BEGIN { printf "%d", n / (ns / 1e9) }')
    [ "$r" -gt "$best" ] && best=$r
  done
  echo "$best"
}

instant=$(rate instant)
paced=$(rate paced)
echo "instant: $instant frames/s, paced: $paced frames/s" \
  "($(awk -v i="$instant" -v p="$paced" 'BEGIN { printf "%.1f", 100 * (i - p) / i }') % less)"
