#!/usr/bin/env bash
# The drawing's speed figures for two builds side by side in one run, each
# side's runs interleaved with the other's, the least of ROUNDS rounds taken:
#  - the web page's attitude frame against the same build's native frame
#    (web/speed.mjs, each build's own page and displays-benchmark);
#  - a box's outline (LcdFrame) against the same box filled, for the main
#    page's menu box and the setup page's bar (lcd_benchmark.cpp of this tree,
#    built here against each build's instrument library);
#  - the rose display's whole frame (displays-benchmark), beside the attitude
#    frame;
#  - the window's first paint against an empty Qt window's (zeph-window-probe
#    under Xvfb; the median of the rounds, each run in a turning order).
# Times are CPU times (Google Benchmark's cpu_time) but the first paint's,
# which is the wall time from the start to the paint.
# usage: benchmarks/draw-speed.sh
#   BASE, NEW: Release build folders with the benchmarks and the window
#     (BASE the baseline's, which must be given; NEW by default build/bench);
#   BASE_WEB, NEW_WEB: the web pages' build folders, each with site/ (BASE_WEB
#     must be given unless WEB=0; NEW_WEB by default build/web); WEB=0 leaves
#     the page out;
#   ROUNDS (default 3; a round of the page takes about two minutes).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
declare -A build=([base]=${BASE:?the baseline build folder} [new]=${NEW:-$root/build/bench})
if [ "${WEB:-1}" = 0 ]; then base_web=${BASE_WEB:-}; else base_web=${BASE_WEB:?the baseline web build folder (or WEB=0)}; fi
declare -A web=([base]=$base_web [new]=${NEW_WEB:-$root/build/web})
rounds=${ROUNDS:-3}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The source tree a build folder was configured from.
source_of() { sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt"; }

# The outlines' benchmark of this tree against each side's library.
for side in base new; do
  c++ -std=c++20 -O3 -DNDEBUG -I"$(source_of "${build[$side]}")" "$root/benchmarks/lcd_benchmark.cpp" \
    "${build[$side]}/libzephcore.a" -lbenchmark -lbenchmark_main -lpthread -o "$dir/lcd-$side"
done

# Appends one run's cpu_time in ns of each benchmark as "side name ns" lines.
run_benchmark() {
  local side=$1 program=$2 filter=$3
  "$program" --benchmark_filter="$filter" --benchmark_repetitions=3 --benchmark_format=json 2>/dev/null |
    python3 -c '
import json, sys
scale = {"ns": 1, "us": 1e3, "ms": 1e6}
for b in json.load(sys.stdin)["benchmarks"]:
    if b.get("run_type") == "iteration":
        print(sys.argv[1], b["run_name"], b["cpu_time"] * scale[b["time_unit"]])' "$side" >>"$dir/times"
}

# Appends "side BM_Attitude page native" of one page run.
run_page() {
  local side=$1
  ZEPH_WEB_SITE="${web[$side]}/site" node "$root/web/speed.mjs" "${build[$side]}/benchmarks/displays-benchmark" 1 |
    awk -v side="$side" '$1 == "BM_Attitude" { print side, "page", $3 * 1000, $2 * 1000 }' >>"$dir/pages"
}

: >"$dir/times"
: >"$dir/pages"
for round in $(seq 1 "$rounds"); do
  for side in base new; do
    run_benchmark "$side" "$dir/lcd-$side" 'Frame|MenuBox|SetupBar'
    run_benchmark "$side" "${build[$side]}/benchmarks/displays-benchmark" 'Attitude|CompassRose'
  done
  if [ "${WEB:-1}" != 0 ]; then
    [ -d "$root/web/node_modules" ] || (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    if [ $((round % 2)) = 1 ]; then order="base new"; else order="new base"; fi
    for side in $order; do
      run_page "$side"
    done
  fi
done

# First paints, the empty window's by the new build's probe.
first_paint() {
  local t0 t1
  t0=$(date +%s%N)
  t1=$("$@" 2>/dev/null)
  echo $(((t1 - t0) / 1000000))
}
(
  # shellcheck source=../host/tools/xvfb_session.sh
  . "$root/host/tools/xvfb_session.sh"
  trap xvfb_stop EXIT
  runs=(minimal base new)
  for round in $(seq 0 $((rounds * 2 - 1))); do
    for k in 0 1 2; do
      run=${runs[$(((k + round) % 3))]}
      case $run in
        minimal) echo "minimal paint $(first_paint "${build[new]}/host/zeph-window-probe" first-paint-minimal)" ;;
        *) echo "$run paint $(first_paint "${build[$run]}/host/zeph-window-probe" first-paint)" ;;
      esac
    done
  done
) >>"$dir/times"

python3 - "$dir/times" "$dir/pages" <<'EOF'
import statistics, sys
least, paints = {}, {}
for line in open(sys.argv[1]):
    side, name, value = line.split()
    if name == "paint":
        paints.setdefault(side, []).append(float(value))
    else:
        least[side, name] = min(least.get((side, name), float("inf")), float(value))
page = {}
for line in open(sys.argv[2]):
    side, _, web, native = line.split()
    old = page.get(side, (float("inf"), float("inf")))
    page[side] = (min(old[0], float(web)), min(old[1], float(native)))
rows = []
def row(work, base, now, floor, target, unit):
    rows.append((work, f"{base:.1f} {unit}", f"{now:.1f} {unit}", f"{floor:.1f} {unit}", f"{now / floor:.2f}", target))
if page:
    b, n = page.get("base"), page.get("new")
    rows.append(("web page's attitude frame (against its native frame)", f"{b[0]:.0f} ns ({b[0] / b[1]:.2f}x)",
                 f"{n[0]:.0f} ns ({n[0] / n[1]:.2f}x)", f"{n[1]:.0f} ns native", f"{n[0] / n[1]:.2f}", "<= 1.5"))
for frame, fill, what in (("BM_FrameMenuBox", "BM_FillMenuBox", "menu box"),
                          ("BM_FrameSetupBar", "BM_FillSetupBar", "setup bar")):
    row(f"outline of the {what} (against it filled)", least["base", frame], least["new", frame],
        least["new", fill], "<= 1.2", "ns")
row("rose display frame (floor: the attitude frame)", least["base", "BM_CompassRose"],
    least["new", "BM_CompassRose"], least["new", "BM_Attitude"], "<= 1000 ns", "ns")
if paints:
    median = {side: statistics.median(v) for side, v in paints.items()}
    row("first paint (against an empty Qt window)", median["base"], median["new"], median["minimal"], "<= 1.3",
        "ms")
widths = [max(len(r[i]) for r in rows + [("work", "baseline", "now", "floor", "ratio", "target")])
          for i in range(6)]
for r in [("work", "baseline", "now", "floor", "ratio", "target")] + rows:
    print("  ".join(c.ljust(w) for c, w in zip(r, widths)))
EOF
