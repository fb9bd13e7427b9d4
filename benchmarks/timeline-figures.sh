#!/usr/bin/env bash
# What a timeline costs: for each of the repository's scripts the size of its
# page and data file and the time --timeline on adds to its run (best of
# ROUNDS runs with and without), then the bench's speed with --timeline on
# against off for the whole suite at once, for ten minutes of virtual flight
# at the simulator's rates and for a fed line (an attitude frame every pass,
# the bank moving), best of ROUNDS each, and how long the pages take to open in headless Chromium
# when web/node_modules is there ((cd web && npm ci)).
# usage: benchmarks/timeline-figures.sh [BENCH]   (ROUNDS: 5, FRAMES: 20000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/release/bench/zeph-bench}
rounds=${ROUNDS:-5}
frames=${FRAMES:-20000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The best wall time of ROUNDS runs of the bench with these arguments, in ms.
best_ms() {
  local best="" t0 t1 ms
  for _ in $(seq 1 "$rounds"); do
    t0=$(date +%s%N)
    "$bench" "$@" >/dev/null 2>&1 || true
    t1=$(date +%s%N)
    ms=$(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.1f", ns / 1e6 }')
    if [ -z "$best" ] || awk -v a="$ms" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$ms; fi
  done
  echo "$best"
}

printf '%-34s %9s %9s %9s %10s %10s\n' script "off ms" "on ms" "added ms" "page kB" "data kB"
for script in "$root"/tests/scripts/*.zb; do
  name=$(basename "$script" .zb)
  off=$(best_ms --artifacts "$dir/off" "$script")
  on=$(best_ms --timeline on --artifacts "$dir/on" "$script")
  printf '%-34s %9s %9s %9s %10s %10s\n' "$name" "$off" "$on" \
    "$(awk -v a="$on" -v b="$off" 'BEGIN { printf "%.1f", a - b }')" \
    "$(awk -v b="$(stat -c %s "$dir/on/$name.timeline.html")" 'BEGIN { printf "%.1f", b / 1000 }')" \
    "$(awk -v b="$(stat -c %s "$dir/on/$name.timeline.json")" 'BEGIN { printf "%.1f", b / 1000 }')"
done

# The whole suite at once, as CI runs it.
off=$(best_ms -j 8 --artifacts "$dir/suite-off" "$root"/tests/scripts/*.zb)
on=$(best_ms -j 8 --timeline on --artifacts "$dir/suite-on" "$root"/tests/scripts/*.zb)
echo
echo "the suite, -j 8: off $off ms, on $on ms ($(awk -v a="$on" -v b="$off" 'BEGIN { printf "%.2f", a / b }')x)"

# Ten minutes of virtual flight at the simulator's rates: an attitude and a
# heading message every 100 ms, the bank swinging and the heading turning.
{
  printf 'connect\non\nwait 80\n'
  awk 'BEGIN {
    for (i = 0; i < 6000; ++i) {
      bank = int(30 * sin(i / 50)); if (bank < 0) bank += 65536
      h = int(i / 20) % 360
      printf "rxframe E5 37 00 %02X %02X FB FF 00 00 00 00 01 00 %02X %02X 00 00\n", bank % 256, int(bank / 256), h % 256, int(h / 256)
      printf "rxframe E5 32 %02X %02X 01\nwait 100ms\n", h % 256, int(h / 256)
    }
  }'
  echo close
} >"$dir/flight.zb"
off=$(best_ms --artifacts "$dir/flight-off" "$dir/flight.zb")
on=$(best_ms --timeline on --artifacts "$dir/flight-on" "$dir/flight.zb")
echo "10 minutes of virtual flight: off $off ms, on $on ms ($(awk -v a="$on" -v b="$off" 'BEGIN { printf "%.2f", a / b }')x)," \
  "page $(stat -c %s "$dir/flight-on/flight.timeline.html") bytes"

# The most a timeline can cost: a new attitude frame and a new picture every pass.
{
  printf 'connect\non\nwait 80\n'
  awk -v n="$frames" 'BEGIN {
    for (i = 0; i < n; ++i) {
      bank = int(30 * sin(i / 50)); if (bank < 0) bank += 65536
      printf "rxframe E5 37 00 %02X %02X FB FF 00 00 00 00 01 00 2C 01 00 00\nwait\n", bank % 256, int(bank / 256)
    }
  }'
  echo close
} >"$dir/fed.zb"
off=$(best_ms --artifacts "$dir/fed-off" "$dir/fed.zb")
on=$(best_ms --timeline on --artifacts "$dir/fed-on" "$dir/fed.zb")
echo "fed line, $frames frames: off $off ms, on $on ms ($(awk -v a="$on" -v b="$off" 'BEGIN { printf "%.2f", a / b }')x)," \
  "page $(stat -c %s "$dir/fed-on/fed.timeline.html") bytes"

if [ -d "$root/web/node_modules" ]; then
  echo
  node "$root/benchmarks/timeline-open.mjs" "$dir"/on/*.timeline.html "$dir/flight-on/flight.timeline.html" \
    "$dir/fed-on/fed.timeline.html"
fi
