#!/bin/sh
# zeph started without a display: a bad option still gets its usage error
# (its argument shown escaped), and otherwise one line says a display is
# needed and how to run under Xvfb;
# both end with status 2, never with Qt's abort. With a display a bad
# option gets the same error, and --help prints the usage with status 0.
zeph="$1"
failures=0
out=$(mktemp)
runtime=$(mktemp -d) # Qt on a display warns on standard error without one
trap 'rm -rf "$out" "$runtime"' EXIT

# expect STATUS LINES TEXT -- COMMAND...: the status, the number of lines on
# standard error and a text its first line holds.
expect() {
    status=$1 lines=$2 text=$3
    shift 4
    "$@" >/dev/null 2>"$out"
    got=$?
    first=$(head -n 1 "$out")
    count=$(wc -l <"$out")
    if [ "$got" -ne "$status" ] || [ "$count" -ne "$lines" ] || ! { [ -z "$text" ] || printf '%s\n' "$first" | grep -qF -- "$text"; }; then
        echo "FAIL: $* gave status $got and $count lines:"
        cat "$out"
        failures=$((failures + 1))
    else
        echo "ok  : $first"
    fi
}

nodisplay="env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
expect 2 2 'zeph: --frame-ms takes 0 to 60000 milliseconds, not "slow"' -- $nodisplay "$zeph" --frame-ms slow
expect 2 2 "zeph: unknown option: --bogus" -- $nodisplay "$zeph" --bogus
# What a terminal would act on is shown escaped.
expect 2 2 'zeph: unknown option: \x1b[2Jx' -- $nodisplay "$zeph" "$(printf '\033[2Jx')"
expect 2 1 "zeph: the window needs a display, but DISPLAY is not set; without one, run it under Xvfb: xvfb-run" \
    -- $nodisplay "$zeph"
expect 2 1 "zeph: the window needs a display, but display :1999 cannot be opened" \
    -- $nodisplay DISPLAY=:1999 "$zeph" --power-on
# Qt's own options are no options of ours, and a platform asked for is named.
expect 2 1 "zeph: the window needs a display, but DISPLAY is not set" -- $nodisplay "$zeph" -platform xcb --power-on
expect 2 1 'zeph: Qt'"'"'s platform "bogus" (from QT_QPA_PLATFORM) cannot be started' \
    -- $nodisplay QT_QPA_PLATFORM=bogus "$zeph"
expect 2 1 'zeph: Qt'"'"'s platform "bogus" (from -platform) cannot be started' \
    -- $nodisplay DISPLAY=:1999 "$zeph" -platform bogus
expect 2 2 "zeph: unknown option: --bogus" -- $nodisplay "$zeph" -platform xcb --bogus
expect 0 0 "" -- $nodisplay "$zeph" --help
# With a display Qt starts first, and the options are read after it.
expect 2 2 'zeph: --frame-ms takes 0 to 60000 milliseconds, not "slow"' \
    -- env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" "$zeph" --frame-ms slow

# The usage, on standard output.
usage=$($nodisplay "$zeph" --help 2>/dev/null)
if [ $? -eq 0 ] && printf '%s\n' "$usage" | grep -qF -- "--frame-ms N"; then
    echo "ok  : --help prints the usage"
else
    echo "FAIL: --help printed:"
    printf '%s\n' "$usage"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
