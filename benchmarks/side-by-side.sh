#!/usr/bin/env bash
# The tools' speed figures against a baseline commit, every row in one run:
# builds the baseline from its commit and this tree, both Release, then runs
# each row's benchmark with BASE and NEW, each of which interleaves the two
# builds and keeps the least of its rounds. Prints the tables as they come
# and keeps them in build/side-by-side.txt.
#   - monitor-idle.sh: an opened hour's trace nobody touches;
#   - line-speed.sh: zeph-line's decode, convert, trace reading and stats;
#   - bench-tools-speed.py: the runner, print lcd, script reading, --serve;
#   - draw-speed.sh: outlines, the rose, the web page's attitude frame, first
#     paint (the page needs Emscripten: WEB=0 leaves it out).
# usage: benchmarks/side-by-side.sh [COMMIT]   (default f106348; ROUNDS per
#        script as each script's own default unless set; ROWS: a subset of
#        "idle line bench draw")
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=${1:-f106348}
rows=${ROWS:-idle line bench draw}
web=${WEB:-1}
base_src=$root/build/baseline/src
base=$root/build/baseline/bench
new=$root/build/bench
jobs=${ZEPH_JOBS:-$(nproc)}
cd "$root"

# The baseline's sources as the commit has them, built as this tree is.
if [ "$(cat "$root/build/baseline/commit" 2>/dev/null)" != "$(git rev-parse "$commit")" ]; then
  rm -rf "$root/build/baseline"
  mkdir -p "$base_src"
  git archive "$commit" | tar -x -C "$base_src"
  git rev-parse "$commit" >"$root/build/baseline/commit"
fi
for side in "$base_src:$base" "$root:$new"; do
  cmake -S "${side%%:*}" -B "${side#*:}" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPH_BUILD_TESTS=OFF >/dev/null
  cmake --build "${side#*:}" -j "$jobs" >/dev/null
done
web_args=()
if [ "$web" = 1 ]; then
  for side in "$base_src" "$root"; do
    (cd "$side" && ZEPH_JOBS=$jobs scripts/build-web.sh >/dev/null)
  done
  web_args=(BASE_WEB="$base_src/build/web" NEW_WEB="$root/build/web")
else
  web_args=(WEB=0)
fi

out=$root/build/side-by-side.txt
{
  echo "# $(git rev-parse --short "$commit") against $(git rev-parse --short HEAD)$(git diff --quiet || echo ' (changed)'), $(date -u +%FT%TZ), load $(cut -d' ' -f1-3 /proc/loadavg)"
  for row in $rows; do
    case $row in
      idle) BASE=$base NEW=$new benchmarks/monitor-idle.sh ;;
      line) BASE=$base NEW=$new benchmarks/line-speed.sh ;;
      bench) BASE=$base NEW=$new benchmarks/bench-tools-speed.py ;;
      draw) env BASE="$base" NEW="$new" "${web_args[@]}" benchmarks/draw-speed.sh ;;
      *) echo "side-by-side.sh: no row $row (idle, line, bench, draw)" >&2; exit 2 ;;
    esac
  done
} 2>&1 | tee "$out"
