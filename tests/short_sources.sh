#!/bin/sh
# The programs' sources stay short, a file one job: names every C++ source
# (their tests' apart) of the folders given that is longer than LIMIT lines,
# with its length, and fails when there is one.
# Usage: short_sources.sh SOURCE_DIR LIMIT FOLDER...
set -eu
if [ $# -lt 3 ]; then
    echo "usage: short_sources.sh SOURCE_DIR LIMIT FOLDER..." >&2
    exit 2
fi
root=$1
limit=$2
shift 2
cd "$root"
for folder in "$@"; do
    if [ ! -d "$folder" ]; then
        echo "short_sources.sh: $root/$folder: no such folder" >&2
        exit 2
    fi
done
find "$@" -name tests -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort | while read -r file; do
    lines=$(wc -l <"$file")
    if [ "$lines" -gt "$limit" ]; then
        echo "$file: $lines lines, more than $limit: split it along its jobs"
    fi
done | awk '{ print } END { exit NR > 0 }'
