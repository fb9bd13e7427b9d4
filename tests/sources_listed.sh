#!/bin/sh
# Every C++ source of the tree is named in a CMakeLists.txt. The folders list
# their sources by name, so a file missing from its list would be neither
# built nor, for a test, run; this names each such file and fails when there
# is one. A source counts as listed when the CMakeLists.txt of its folder, or
# of a folder above it, names it from there (tests/find_test.cpp in
# monitor/), or when one names it from the top of the tree
# (lcd/tests/text_test.cpp in tests/, ${PROJECT_SOURCE_DIR}/sensors/values.cpp).
# The build folder and the web page's Node modules are not sources.
# Usage: sources_listed.sh SOURCE_DIR
set -eu
if [ $# -ne 1 ]; then
    echo "usage: sources_listed.sh SOURCE_DIR" >&2
    exit 2
fi
cd "$1"

{
    find . \( -path ./build -o -name node_modules -o -name .git \) -prune -o -name CMakeLists.txt -print |
        while read -r list; do
            echo "@@list ${list#./}"
            cat "$list"
        done
    find . \( -path ./build -o -name node_modules -o -name .git \) -prune -o -name '*.cpp' -print | sort |
        sed 's#^\./#@@source #'
} | awk '
    $1 == "@@list" { folder = $2; sub(/CMakeLists\.txt$/, "", folder); next }
    $1 == "@@source" { sources[++count] = $2; next }
    {
        sub(/#.*/, "")
        gsub(/[()"]/, " ")
        for (i = 1; i <= NF; ++i) {
            name = $i
            sub(/^\$\{[A-Z_]+\}\//, "", name) # ${PROJECT_SOURCE_DIR}/ or ${CMAKE_CURRENT_SOURCE_DIR}/
            listed[folder name] = 1
            listed[name] = 1
        }
    }
    END {
        for (i = 1; i <= count; ++i) {
            if (!(sources[i] in listed)) {
                print sources[i] ": named in no CMakeLists.txt"
                bad = 1
            }
        }
        exit bad
    }'
