#!/bin/sh
# Runs a bench script with the bench's port on the pseudo-terminal of a real
# zeph-sensors process, in real time: the timer and the line keep the wall
# clock, while the passes (the splash's frames among them) come every 5 ms
# rather than every 40, as the scripts count frames, not time.
#   bench_with_sensors.sh ZEPH-SENSORS ZEPH-BENCH SCRIPT [SENSOR OPTION]...
set -u
sensors=$1 bench=$2 script=$3
shift 3
. "$(dirname "$0")/sensors_on_line.sh"

start_sensors "$sensors" "$@"

"$bench" --port "$dir/line" --realtime --pass-period 5 "$script"
status=$?
kill -INT "$pid" && wait "$pid"
sensorsStatus=$?
pid=
echo "--- zeph-sensors:"
cat "$dir/sensors.out"
[ $status -eq 0 ] && [ $sensorsStatus -eq 0 ]
