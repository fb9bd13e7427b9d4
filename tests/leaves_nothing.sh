#!/bin/sh
# Tests that make folders of their own remove them when they end: a run of
# the tests leaves the temporary folder as it found it, so that a machine
# that runs them all day does not fill up. Runs each test program given with
# an empty temporary folder of its own (and a gtest filter), then lists what
# is left there.
# Usage: leaves_nothing.sh PROGRAM FILTER [PROGRAM FILTER ...]
set -eu
if [ $# -lt 2 ] || [ $(($# % 2)) -ne 0 ]; then
    echo "usage: leaves_nothing.sh PROGRAM FILTER [PROGRAM FILTER ...]" >&2
    exit 2
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
while [ $# -gt 0 ]; do
    mkdir "$folder/tmp"
    if ! TEST_TMPDIR="$folder/tmp/" TMPDIR="$folder/tmp" "$1" --gtest_filter="$2" >"$folder/log" 2>&1; then
        cat "$folder/log"
        echo "leaves_nothing.sh: $1 --gtest_filter=$2 failed" >&2
        exit 1
    fi
    left=$(ls -A "$folder/tmp")
    if [ -n "$left" ]; then
        printf '%s\n' "$left"
        echo "leaves_nothing.sh: $(basename "$1") ($2) left these in its temporary folder" >&2
        exit 1
    fi
    rmdir "$folder/tmp"
    shift 2
done
