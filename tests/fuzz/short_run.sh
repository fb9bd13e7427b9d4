#!/bin/sh
# A fuzzer's short run for ctest: over the build tree's corpus (what longer
# hunts found) and the source tree's seeds, the new inputs it finds kept in a
# folder of its own that goes at the end, so that every run starts from the
# same inputs and takes as long as the one before.
#   short_run.sh FUZZER BUILD-CORPUS SEEDS [OPTION]...
set -u
fuzzer=$1 corpus=$2 seeds=$3
shift 3
found=$(mktemp -d) || exit 1
trap 'rm -rf "$found"' EXIT
"$fuzzer" "$@" "$found" "$corpus" "$seeds"
