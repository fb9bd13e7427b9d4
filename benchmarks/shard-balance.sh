#!/usr/bin/env bash
# How evenly the bench's shards end: a suite of generated scripts of uneven
# lengths (a power-on, then a log-normal number of passes on the main menu),
# one run of all of it for a JUnit report, then each slice of N run on its
# own with -j 1, by path and by the report's times (--durations); the longest
# slice's processor time against the shortest's.
# usage: benchmarks/shard-balance.sh [BENCH]   (SCRIPTS: 2000, SLICES: "4 16")
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/release/bench/zeph-bench}
count=${SCRIPTS:-2000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

python3 - "$count" <<'PY'
import math, random, sys
r = random.Random(34)  # the same suite every time
for i in range(int(sys.argv[1])):
    passes = max(1, min(3000000, int(r.lognormvariate(math.log(20000), 1.5))))
    with open(f"s{i:04d}.zb", "w") as f:
        f.write(f"# generated: {passes} passes on the main menu\non\nwait 80\npush\nwait {passes}\n")
PY
"$bench" -j "$(nproc)" --junit report.xml s*.zb | tail -1

for n in ${SLICES:-4 16}; do
  for how in path time; do
    extra=()
    [ "$how" = time ] && extra=(--durations report.xml)
    : >times.txt
    for k in $(seq "$n"); do
      /usr/bin/time -f '%U %S' -a -o times.txt "$bench" -j 1 --shard "$k/$n" "${extra[@]}" s*.zb >/dev/null
    done
    awk -v n="$n" -v how="$how" '{ t = $1 + $2; if (NR == 1 || t > hi) hi = t; if (NR == 1 || t < lo) lo = t }
      END { printf "%2d slices by %s: longest %.2f s, shortest %.2f s, %.2f times\n", n, how, hi, lo, hi / lo }' times.txt
  done
done
