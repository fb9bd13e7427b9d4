#!/bin/sh
# zeph --demo as a user starts it: it finds zeph-sensors in the build tree,
# the window connects to it, and when zeph ends, however it ends, the
# simulator ends too.
#   demo_program.sh ZEPH
set -u
zeph=$1
dir=$(mktemp -d) || exit 1
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT INT TERM

"$zeph" --demo --frame-ms 5 >"$dir/out" 2>&1 &
pid=$!
# Wait (generously) for the simulator to see the window connect.
tries=0
until grep -q "display connected" "$dir/out"; do
    tries=$((tries + 1))
    if [ $tries -gt 600 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "zeph --demo did not connect to its simulator:"
        cat "$dir/out"
        exit 1
    fi
    sleep 0.1
done
sensors=$(pgrep -P "$pid")
if [ -z "$sensors" ]; then
    echo "no simulator runs under zeph"
    exit 1
fi
# zeph killed outright: the kernel ends the simulator with it.
kill -KILL "$pid"
wait "$pid" 2>/dev/null
pid=
tries=0
while state=$(ps -o stat= -p "$sensors" 2>/dev/null) && [ -n "$state" ] && [ "${state#Z}" = "$state" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 300 ]; then
        echo "the simulator outlived zeph"
        kill -TERM "$sensors"
        exit 1
    fi
    sleep 0.1
done
echo "zeph --demo connected to its simulator, which ended with zeph"
