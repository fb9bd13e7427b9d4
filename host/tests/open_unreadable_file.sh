#!/bin/sh
# zeph --open of a trace and zeph --state of a saved state it cannot read,
# as a user starts it from a shell: besides the message box, one line on
# standard error says which file and why, while the window stays up.
#   open_unreadable_file.sh ZEPH
set -u
zeph=$1
dir=$(mktemp -d) || exit 1
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT INT TERM

printf '0.000 rx 82 E5\nsoon rx 83\n' >"$dir/bad.trace"
printf 'hello\n' >"$dir/hello.state"
failed=0
# Each case: the option, what it opens, the file named, and the line
# standard error must hold.
check() {
    option=$1
    what=$2
    name=$3
    said=$4
    # Emptied before it starts: the wait below must not find the last case's line.
    : >"$dir/err"
    (cd "$dir" && exec "$zeph" "$option" "$name") >"$dir/out" 2>"$dir/err" &
    pid=$!
    # Wait (generously) for the line; the window stays open meanwhile.
    tries=0
    until grep -q "^zeph: cannot open the $what" "$dir/err"; do
        tries=$((tries + 1))
        if [ $tries -gt 600 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "zeph $option $name said nothing on standard error:"
            cat "$dir/err"
            failed=1
            break
        fi
        sleep 0.1
    done
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "zeph $option $name ended instead of showing its window"
        failed=1
    fi
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
    line=$(grep "^zeph: cannot open the $what" "$dir/err")
    if [ "$line" != "$said" ]; then
        echo "zeph $option $name said:"
        echo "  $line"
        echo "expected:"
        echo "  $said"
        failed=1
    fi
}
check --open trace none.trace "zeph: cannot open the trace none.trace: cannot read the trace none.trace: No such file or directory"
check --open trace bad.trace "zeph: cannot open the trace bad.trace: bad.trace:2: bad time 'soon'"
check --state state none.state "zeph: cannot open the state none.state: cannot read none.state: No such file or directory"
check --state state hello.state "zeph: cannot open the state hello.state: hello.state: not a saved state of ZEPH (it does not begin with 'zeph-state')"
[ $failed = 0 ] && echo "zeph --open and --state of an unreadable file say why on standard error"
exit $failed
