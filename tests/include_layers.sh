#!/bin/sh
# The source folders stand in layers, given lowest first: a file includes its
# own folder and the layers below it, never one above it, nor a folder of no
# layer. Prints every include that breaks this and fails when there is one.
# Each folder's tests/ is left out: the tests stand on top of everything.
#
# A LAYER is one folder, or one of these:
#   host,bench,line     programs side by side: each may include the layers
#                       below, but no program includes another;
#   monitor:base,link   a folder that, of the layers below it, includes only
#                       the ones named.
# Usage: include_layers.sh SOURCE_DIR LAYER...
set -eu
if [ $# -lt 2 ]; then
    echo "usage: include_layers.sh SOURCE_DIR LAYER..." >&2
    exit 2
fi
root=$1
shift
layers="$*"

# Every folder named, without what a layer says of it.
folders=$(printf '%s\n' "$@" | sed 's/:.*//' | tr ',' ' ')
for folder in $folders; do
    if [ ! -d "$root/$folder" ]; then
        echo "include_layers.sh: $root/$folder: no such folder" >&2
        exit 2
    fi
done
for folder in $folders; do
    grep -rnE --include='*.cpp' --include='*.h' --include='*.inc' --exclude-dir=tests \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$root/$folder" || true
done | awk -v layers="$layers" -v root="$root/" '
    BEGIN {
        n = split(layers, layer, " ")
        for (i = 1; i <= n; ++i) {
            # FOLDER, FOLDER,FOLDER... or FOLDER:BELOW,BELOW...
            if (split(layer[i], part, ":") > 1) only[part[1]] = "," part[2] ","
            count = split(part[1], name, ",")
            for (j = 1; j <= count; ++j)
                rank[name[j]] = i
        }
    }
    {
        # FILE:LINE:#include "FOLDER/NAME"
        file = $0; sub(/:.*/, "", file); file = substr(file, length(root) + 1)
        number = $0; sub(/^[^:]*:/, "", number); sub(/:.*/, "", number)
        target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
        from = file; sub(/\/.*/, "", from)
        to = target; sub(/\/.*/, "", to)
        where = file ":" number ": " from "/ includes " target
        if (to == from) next
        if (!(to in rank)) {
            print where ", from " to "/, which is in no layer"
            bad = 1
        } else if (rank[to] > rank[from]) {
            print where ", from the higher layer " to "/"
            bad = 1
        } else if (rank[to] == rank[from]) {
            print where ", from the program " to "/: programs include no other program"
            bad = 1
        } else if ((from in only) && index(only[from], "," to ",") == 0) {
            list = only[from]; gsub(/^,|,$/, "", list); gsub(/,/, "/ ", list)
            print where ", from " to "/: of the layers below it " from "/ includes only " list "/"
            bad = 1
        }
    }
    END { exit bad }'
