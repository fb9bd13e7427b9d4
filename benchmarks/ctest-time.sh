#!/usr/bin/env bash
# How long a build's ctest run takes, for two trees side by side: the
# ordinary build and the sanitizer build of each, run in turn, ROUNDS times,
# the minimum of each figure kept. A run starts without the times ctest
# measured before (as scripts/test.sh does in a fresh clone) unless
# WARM=1. Prints per build: the run's wall time, the sum of its tests' times,
# the floor no order of the tests can beat at -j JOBS (the longest test, or
# the sum over JOBS), and the five longest tests of the last new run.
#   BASE=TREE NEW=TREE [JOBS=8] [ROUNDS=3] [WARM=0] benchmarks/ctest-time.sh
# TREE is a source tree with build/release and build/sanitize built.
set -euo pipefail
base=${BASE:?BASE=a tree with build/release and build/sanitize}
new=${NEW:-$(cd "$(dirname "$0")/.." && pwd)}
jobs=${JOBS:-8}
rounds=${ROUNDS:-3}
warm=${WARM:-0}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# run TREE BUILD LOG: one ctest run, its output in LOG.
run() {
    local tree=$1 build=$2 log=$3 timeout=600
    [ "$warm" = 1 ] || rm -f "$tree/build/$build/Testing/Temporary/CTestCostData.txt"
    [ "$build" = sanitize ] && timeout=900
    (cd "$tree" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        LSAN_OPTIONS=suppressions=$tree/tests/leaks.supp:print_suppressions=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "build/$build" -j "$jobs" --timeout "$timeout" >"$log" 2>&1) ||
        { echo "ctest failed in $tree/build/$build (see $log)" >&2; cp "$log" /tmp/ctest-time-failed.log; exit 1; }
}

# figures LOG: wall, sum and longest of one run.
figures() {
    local wall
    wall=$(sed -n 's/^Total Test time (real) = *\([0-9.]*\) sec$/\1/p' "$1")
    grep -oE 'Test +#[0-9]+: [^ ]+ \.+ +Passed +[0-9.]+ sec' "$1" |
        awk -v wall="$wall" '{t = $(NF - 1); s += t; if (t > m) m = t} END {printf "%s %.2f %.2f\n", wall, s, m}'
}

for build in release sanitize; do
    for side in base new; do
        : >"$out/$build-$side"
    done
done
for round in $(seq "$rounds"); do
    for build in release sanitize; do
        for side in base new; do
            tree=$base
            [ $side = new ] && tree=$new
            run "$tree" $build "$out/log"
            figures "$out/log" >>"$out/$build-$side"
            [ $side = new ] && cp "$out/log" "$out/$build-last-new"
        done
    done
    echo "round $round of $rounds done" >&2
done

min() { sort -n | head -1; }
printf '%-30s %9s %9s %9s %7s %7s\n' work baseline now floor ratio target
for build in release sanitize; do
    for column in 1 2 3; do
        b=$(cut -d' ' -f$column "$out/$build-base" | min)
        n=$(cut -d' ' -f$column "$out/$build-new" | min)
        s=$(cut -d' ' -f2 "$out/$build-new" | min)
        m=$(cut -d' ' -f3 "$out/$build-new" | min)
        case $column in
        1) name="$build ctest -j$jobs wall s" floor=$(awk -v s="$s" -v m="$m" -v j="$jobs" 'BEGIN {f = s / j; if (m > f) f = m; printf "%.2f", f}') target=5 ;;
        2) name="$build sum of tests s" floor=- target=- ;;
        3) name="$build longest test s" floor=- target=5 ;;
        esac
        ratio=$(awk -v b="$b" -v n="$n" 'BEGIN {printf "%.2f", n / b}')
        printf '%-30s %9s %9s %9s %7s %7s\n' "$name" "$b" "$n" "$floor" "$ratio" "$target"
    done
done
for build in release sanitize; do
    echo "the five longest of the last new $build run:"
    grep -oE 'Test +#[0-9]+: [^ ]+ \.+ +Passed +[0-9.]+ sec' "$out/$build-last-new" |
        awk '{print "  " $(NF - 1) " s  " $3}' | sort -k1 -rn | head -5
done
