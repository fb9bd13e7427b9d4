#!/bin/sh
# A live run of the bench on zeph-sensors, recorded with --record, then the
# recording replayed in the bench's virtual time: both print the same state
# and screens at the same marks.
#   record_and_replay.sh ZEPH-SENSORS ZEPH-BENCH [SENSOR OPTION]...
set -u
sensors=$1 bench=$2
shift 2
. "$(dirname "$0")/sensors_on_line.sh"

# The marks: once the sensors' values are in, and a second later.
cat >"$dir/marks" <<'MARKS'
wait until HeadingFromCompass = 1 within 20000ms
wait until AttitudeFormat = 2 within 20000ms
wait 10
print Heading
print Pitch
print Bank
print Slip
print TurnRate
print GForceRaw
print CompassValid
print AttitudeValid
print TiltComp
print lcd
wait 25
print Heading
print lamp
print lcd
# The replay starts at the trace's origin, the sensors' start, which came
# before the live bench's; the live passes follow deadlines 40 ms apart that
# only move later, as a replayed pass is 40 ms of the trace: the replay
# reaches each mark no later in the trace than the live run did. Ten passes
# more of recording are a margin for the sensors' last bytes.
wait 400ms
MARKS
{ printf 'connect\non\nwait 80\n'; cat "$dir/marks"; } >"$dir/live.zb"
{ printf 'connect\nreplay line.trace\non\nwait 80\n'; cat "$dir/marks"; } >"$dir/replay.zb"

start_sensors "$sensors" --record "$dir/line.trace" "$@"
"$bench" --port "$dir/line" --realtime "$dir/live.zb" >"$dir/live.out"
live=$?
kill -INT "$pid" && wait "$pid"
sensorsStatus=$?
pid=
echo "--- zeph-sensors:"
cat "$dir/sensors.out"
[ $live -eq 0 ] || { echo "the live run failed"; exit 1; }
[ $sensorsStatus -eq 0 ] || { echo "zeph-sensors ended with status $sensorsStatus"; exit 1; }
echo "--- the recording: $(grep -c '^[0-9.]* rx ' "$dir/line.trace") records to the display"

"$bench" "$dir/replay.zb" >"$dir/replay.out" || { echo "the replay failed"; exit 1; }
if ! cmp -s "$dir/live.out" "$dir/replay.out"; then
    echo "the replay differs from the live run:"
    diff "$dir/live.out" "$dir/replay.out" | head -40
    exit 1
fi
echo "the replay shows what the live run showed"
