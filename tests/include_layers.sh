#!/bin/sh
# The instrument's folders stand in layers, given lowest first: a file includes
# its own folder and the ones below it, never one above it, nor a folder
# outside the instrument (the tools and hosts sit on top of it). Prints every
# include that breaks this and fails when there is one. Each folder's tests/
# is left out: the tests stand on top of everything.
# Usage: include_layers.sh SOURCE_DIR FOLDER...
set -eu
if [ $# -lt 2 ]; then
    echo "usage: include_layers.sh SOURCE_DIR FOLDER..." >&2
    exit 2
fi
root=$1
shift
layers="$*"

for folder in $layers; do
    if [ ! -d "$root/$folder" ]; then
        echo "include_layers.sh: $root/$folder: no such folder" >&2
        exit 2
    fi
done
for folder in $layers; do
    grep -rnE --include='*.cpp' --include='*.h' --include='*.inc' --exclude-dir=tests \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$root/$folder" || true
done | awk -v layers="$layers" -v root="$root/" '
    BEGIN { n = split(layers, names, " "); for (i = 1; i <= n; ++i) rank[names[i]] = i }
    {
        # FILE:LINE:#include "FOLDER/NAME"
        file = $0; sub(/:.*/, "", file); file = substr(file, length(root) + 1)
        number = $0; sub(/^[^:]*:/, "", number); sub(/:.*/, "", number)
        target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
        from = file; sub(/\/.*/, "", from)
        to = target; sub(/\/.*/, "", to)
        if (!(to in rank)) {
            printf "%s:%s: %s/ includes %s, outside the instrument\n", file, number, from, target
            bad = 1
        } else if (rank[to] > rank[from]) {
            printf "%s:%s: %s/ includes %s, from the higher layer %s/\n", file, number, from, target, to
            bad = 1
        }
    }
    END { exit bad }'
