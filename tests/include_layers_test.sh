#!/bin/sh
# include_layers.sh on a small tree of its own: a tree that keeps to its
# layers passes, and each include that breaks them is named, alone, with its
# file, line and reason.
# Usage: include_layers_test.sh INCLUDE_LAYERS_SH
set -eu
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0

# low/ < mid/ (of the layers below, only low/) < the programs one/ and two/ < top/.
layers="low skip mid:low one,two top"
put() { # FILE INCLUDE...: writes the file, one include per line
    mkdir -p "$tree/$(dirname "$1")"
    target=$tree/$1
    shift
    printf '#include "%s"\n' "$@" >"$target"
}
reset() {
    rm -rf "${tree:?}"/*
    put low/a.h low/b.h
    put skip/s.h low/a.h
    put mid/m.cpp mid/m.h low/a.h
    put one/o.cpp low/a.h mid/m.h
    put two/t.cpp mid/m.h
    put top/p.cpp one/o.h two/t.h skip/s.h
    put one/tests/o_test.cpp two/t.h top/p.h
}

# CASE FILE LINE... -- EXPECTED: FILE with these includes gives EXPECTED and fails.
expect() {
    name=$1 file=$2
    shift 2
    reset
    lines=
    while [ "$1" != -- ]; do
        lines="$lines $1"
        shift
    done
    expected=$2
    # shellcheck disable=SC2086 # one word per include
    put "$file" $lines
    status=0
    # shellcheck disable=SC2086 # one word per layer
    output=$("$check" "$tree" $layers) || status=$?
    if [ "$status" -ne 1 ] || [ "$output" != "$expected" ]; then
        printf 'FAIL %s: status %s, printed\n%s\nexpected\n%s\n' "$name" "$status" "$output" "$expected"
        failed=1
    fi
}

reset
# shellcheck disable=SC2086 # one word per layer
if ! output=$("$check" "$tree" $layers); then
    printf 'FAIL a tree that keeps to its layers: printed\n%s\n' "$output"
    failed=1
fi

expect "a layer includes a higher one" low/a.h low/b.h mid/m.h -- \
    'low/a.h:2: low/ includes mid/m.h, from the higher layer mid/'
expect "a floor includes a program" mid/m.cpp mid/m.h one/o.h -- \
    'mid/m.cpp:2: mid/ includes one/o.h, from the higher layer one/'
expect "a program includes another" one/o.cpp low/a.h two/t.h -- \
    'one/o.cpp:2: one/ includes two/t.h, from the program two/: programs include no other program'
expect "a program includes another, the other way" two/t.cpp one/o.h -- \
    'two/t.cpp:1: two/ includes one/o.h, from the program one/: programs include no other program'
expect "a folder includes a layer below that it may not" mid/m.cpp low/a.h skip/s.h -- \
    'mid/m.cpp:2: mid/ includes skip/s.h, from skip/: of the layers below it mid/ includes only low/'
expect "a folder of no layer" top/p.cpp other/x.h -- \
    'top/p.cpp:1: top/ includes other/x.h, from other/, which is in no layer'

# A folder named that is not there is a mistake of the caller, not a pass.
reset
status=0
"$check" "$tree" low gone,one 2>/dev/null || status=$?
if [ "$status" -ne 2 ]; then
    echo "FAIL a missing folder: status $status, expected 2"
    failed=1
fi

exit $failed
