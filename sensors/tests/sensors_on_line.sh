# Sourced by the tests that run a real zeph-sensors on a pseudo-terminal:
# makes the folder $dir, removed at the end with the simulator stopped, and
# start_sensors to bring the simulator up with its link at $dir/line.

dir=$(mktemp -d) || exit 1
pid=
cleanup() {
    [ -n "$pid" ] && kill -INT "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT INT TERM

# start_sensors ZEPH-SENSORS [OPTION]...: starts it in the background, its
# output in $dir/sensors.out and its process in $pid, and waits for the link
# to the pseudo-terminal, for at most 20 seconds; the test ends if it does
# not come up.
start_sensors() {
    program=$1
    shift
    "$program" --link "$dir/line" "$@" >"$dir/sensors.out" 2>&1 &
    pid=$!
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
}
