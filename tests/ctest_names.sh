#!/bin/sh
# Every test's name reads the same in every build, so that a CI server's
# history follows it and `ctest -R` picks it: a parameterised case is named
# by its own name generator, never by its index or by the bytes of its
# parameter (which hold addresses). Prints every name that breaks this and
# fails when there is one.
# Usage: ctest_names.sh BUILD_DIR
set -eu
if [ $# -ne 1 ]; then
    echo "usage: ctest_names.sh BUILD_DIR" >&2
    exit 2
fi
names=$(ctest --test-dir "$1" -N) || { echo "ctest_names.sh: ctest -N failed in $1" >&2; exit 2; }
bad=$(printf '%s\n' "$names" | grep -E '^ *Test +#[0-9]+: ' | sed -E 's/^ *Test +#[0-9]+: //' |
    grep -E '#|GetParam|object <|/[0-9]+$' || true)
if [ -n "$bad" ]; then
    printf '%s\n' "$bad"
    echo "ctest_names.sh: these names change between builds or say only an index; give the suite a name generator" >&2
    exit 1
fi
total=$(printf '%s\n' "$names" | grep -cE '^ *Test +#[0-9]+: ')
echo "ctest_names.sh: $total names, each one its own"
