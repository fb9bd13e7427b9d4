#!/bin/sh
# Runs a bench script with the bench's port on the pseudo-terminal of a real
# zeph-sensors process, in real time.
#   bench_with_sensors.sh ZEPH-SENSORS ZEPH-BENCH SCRIPT [SENSOR OPTION]...
set -u
sensors=$1 bench=$2 script=$3
shift 3
dir=$(mktemp -d) || exit 1
pid=
cleanup() {
    [ -n "$pid" ] && kill -INT "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT INT TERM

"$sensors" --link "$dir/line" "$@" >"$dir/sensors.out" 2>&1 &
pid=$!
# Wait for the link to the pseudo-terminal, for at most 20 seconds.
tries=0
while [ ! -L "$dir/line" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "zeph-sensors did not come up"
        cat "$dir/sensors.out"
        exit 1
    fi
    sleep 0.1
done

"$bench" --port "$dir/line" --realtime "$script"
status=$?
kill -INT "$pid" && wait "$pid"
sensorsStatus=$?
pid=
echo "--- zeph-sensors:"
cat "$dir/sensors.out"
[ $status -eq 0 ] && [ $sensorsStatus -eq 0 ]
