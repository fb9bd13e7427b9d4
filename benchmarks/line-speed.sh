#!/usr/bin/env bash
# zeph-line's speed on the line's files, a baseline build and this one side by
# side: decoding an hour's hex dump, converting an hour's trace to VCD, reading
# traces of 1, 4 and 14 hours, and the memory `stats` takes on captures of 1,
# 4 and 14 hours. Each time is the CPU time (user + system, perf's task-clock)
# of a whole process, the least of ROUNDS runs taken in turn (baseline, this
# build, floor), so that a loaded machine costs both sides alike; each floor
# is a plain C program doing no more than the job needs (line_floors.c). This
# build's outputs are compared byte for byte with those of REF, a build of the
# tree before the change being measured (by default the baseline's, whose
# outputs differ where behaviour has changed since: those are only noted).
#
# The inputs are made once in WORK (large: 1.4 GB of traces, 0.6 GB of
# captures, the hour's dump) by line_dump.py and the baseline's zeph-line,
# and the outputs, up to 0.8 GB more, are deleted as each row is done; delete
# the folder to make the inputs again.
#
# usage: BASE=DIR NEW=DIR benchmarks/line-speed.sh
#   BASE   the baseline's build folder (benchmarks/side-by-side.sh builds one)
#   NEW    this tree's Release build (default build/bench)
#   REF    the build whose outputs this one's must equal (default BASE)
#   WORK   where the inputs and outputs go (default /tmp/zeph-line-speed)
#   ROUNDS runs of each (default 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
base=${BASE:?the baseline build folder}
new=${NEW:-$root/build/bench}
ref=${REF:-$base}
work=${WORK:-/tmp/zeph-line-speed}
rounds=${ROUNDS:-5}
for build in "$base" "$new" "$ref"; do
  [ -x "$build/line/zeph-line" ] || { echo "line-speed.sh: no zeph-line in $build" >&2; exit 2; }
done
mkdir -p "$work"
cd "$work"

# The inputs, from the baseline's programs; only the hour's dump is kept.
for h in 1 4 14; do
  if [ ! -s "${h}h.trace" ] || { [ "$h" = 1 ] && [ ! -s 1h.hex ]; }; then
    python3 "$root/benchmarks/line_dump.py" "$h" >"${h}h.hex"
    "$base/line/zeph-line" decode "${h}h.hex" >"${h}h.trace"
    [ "$h" = 1 ] || rm "${h}h.hex"
  fi
  [ -s "${h}h.pcapng" ] || "$base/line/zeph-line" convert "${h}h.trace" "${h}h.pcapng"
done

# The floors, and the trace reader built alike against each build's library.
cc -O2 -o line-floors "$root/benchmarks/line_floors.c"
reader() { # BUILD OUT
  local source
  source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt")
  c++ -O2 -std=c++20 -I"$source" -I"$1/generated" "$root/benchmarks/trace_read.cpp" \
    "$1/monitor/libzephmonitor.a" "$1/cli/libzephcli.a" "$1/libzephcore.a" -o "$2"
}
reader "$base" trace-read-base
reader "$new" trace-read-new

# CPU milliseconds of one run of a shell command.
cpu() { perf stat -x, -e task-clock sh -c "$1" 2>&1 >/dev/null | awk -F, '$3 == "task-clock" { print $1 }'; }
# The most memory (MB) of one run.
peak() { /usr/bin/time -f %M sh -c "$1" 2>&1 >/dev/null | tail -1 | awk '{ printf "%.0f", $1 / 1024 }'; }
least() { printf '%s\n' "$@" | sort -g | head -1; }

# WORK TARGET BASE-COMMAND NEW-COMMAND FLOOR-COMMAND: a row of times.
rows=()
timed() {
  local name=$1 target=$2 b=() n=() f=()
  for _ in $(seq "$rounds"); do
    b+=("$(cpu "$3")")
    n+=("$(cpu "$4")")
    f+=("$(cpu "$5")")
  done
  local lb ln lf
  lb=$(least "${b[@]}") ln=$(least "${n[@]}") lf=$(least "${f[@]}")
  rows+=("$(awk -v w="$name" -v b="$lb" -v n="$ln" -v f="$lf" -v t="$target" \
    'BEGIN { printf "%s|%.1f ms|%.1f ms|%.1f ms|%.2fx|%s", w, b, n, f, n / f, t }')")
}
# The same output from REF's program and this build's: COMMAND-WITH-@ (@: the build).
differ=0
same() {
  sh -c "${1//@/$ref}" >ref.out 2>&1 || true
  sh -c "${1//@/$new}" >new.out 2>&1 || true
  cmp -s ref.out new.out || { echo "line-speed.sh: differs from $ref: ${1//@/}" >&2; differ=1; }
  rm -f ref.out new.out
}

zl=line/zeph-line
timed "decode 1 h dump ($(du -m 1h.hex | cut -f1) MB)" "<= 3x" \
  "$base/$zl decode 1h.hex >out.trace" "$new/$zl decode 1h.hex >out.trace" \
  "./line-floors hex 1h.hex 1h.trace out.trace"
same "@/$zl decode 1h.hex | sha256sum"
rm -f out.trace
# All three write the one file, each replacing what the one before wrote.
"$base/$zl" convert 1h.trace out.vcd 2>/dev/null # its size is the floor's
timed "convert 1 h to VCD ($(du -m out.vcd | cut -f1) MB)" "<= 2x" \
  "$base/$zl convert 1h.trace out.vcd" "$new/$zl convert 1h.trace out.vcd" \
  "./line-floors write $(stat -c %s out.vcd) out.vcd"
rm -f out.vcd
same "@/$zl convert 1h.trace same.vcd && sha256sum <same.vcd; rm -f same.vcd"
for h in 1 4 14; do
  timed "read the $h h trace" "<= 3x" "./trace-read-base ${h}h.trace" "./trace-read-new ${h}h.trace" \
    "./line-floors read ${h}h.trace"
  [ "$(./trace-read-base "${h}h.trace")" = "$(./trace-read-new "${h}h.trace")" ] ||
    { echo "line-speed.sh: the $h h trace read differently" >&2; differ=1; }
done

# Memory: the least peak of the runs, each side's stats compared.
for h in 1 4 14; do
  b=() n=()
  for _ in $(seq "$rounds"); do
    b+=("$(peak "$base/$zl stats ${h}h.pcapng")")
    n+=("$(peak "$new/$zl stats ${h}h.pcapng")")
  done
  same "@/$zl stats ${h}h.pcapng"
  rows+=("stats of the $h h pcapng ($(du -m "${h}h.pcapng" | cut -f1) MB), peak|$(least "${b[@]}") MB|$(least "${n[@]}") MB|||flat")
done

{
  echo "work|baseline|now|floor|ratio|target"
  printf '%s\n' "${rows[@]}"
} | column -t -s '|'
[ "$differ" = 0 ] || echo "(some outputs differ from $ref's: see above)"
echo "(load average: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores)"
