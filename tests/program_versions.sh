#!/bin/sh
# Every program says the project's version, the one its package and its
# documents carry: "NAME VERSION" alone on its line for --version.
# Usage: program_versions.sh VERSION PROGRAM...
set -u
if [ $# -lt 2 ]; then
    echo "usage: program_versions.sh VERSION PROGRAM..." >&2
    exit 2
fi
version=$1
shift
failed=0
for program in "$@"; do
    name=$(basename "$program")
    said=$("$program" --version 2>&1)
    status=$?
    if [ "$status" -ne 0 ] || [ "$said" != "$name $version" ]; then
        echo "$name --version said '$said' (status $status), not '$name $version'"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "program_versions.sh: $# programs, each $version"
exit "$failed"
