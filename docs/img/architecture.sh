#!/bin/sh
# The picture of the source folders in their floors (tests/layers.txt) with
# an arrow for every folder that includes another, drawn from the tree as it
# is. Writes docs/img/architecture.dot, and from it architecture.svg with
# Graphviz (apt-get install graphviz): arrows implied by others (base/ under
# lcd/ under core/ ...) are left out of the picture by Graphviz's tred.
# With --check it only compares the .dot with the tree and fails when the
# tree has moved on (the test docs.architecture).
# Usage: docs/img/architecture.sh [--check]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
check=0
[ "${1:-}" = --check ] && check=1

dot_text() {
    # The includes from one folder into another, outside the tests: FROM TO.
    folders=$(grep -vE '^#|^$' "$root/tests/layers.txt" | sed 's/:.*//' | tr ',' ' ')
    for folder in $folders; do
        grep -rhoE --include='*.cpp' --include='*.h' --include='*.inc' --exclude-dir=tests \
            '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$root/$folder" |
            sed -E 's/.*"([^/]+)\//\1/' | sed "s|^|$folder |" || true
    done | awk '$1 != $2' | sort -u >"$edges"
    awk -v edges="$edges" '
        BEGIN {
            print "// Made by docs/img/architecture.sh from tests/layers.txt and the includes."
            print "digraph floors {"
            print "  rankdir=TB; newrank=true; nodesep=0.25; ranksep=0.45;"
            print "  node [shape=box, style=\"rounded,filled\", fillcolor=white, fontname=\"DejaVu Sans\", fontsize=11];"
            print "  edge [color=\"#555555\", arrowsize=0.6];"
            print "  graph [fontname=\"DejaVu Sans\", fontsize=12, style=\"rounded,filled\", color=\"#bbbbbb\"];"
            floors = 0
        }
        function close_floor() { if (floors > 0) print "  }" }
        /^## / {
            close_floor()
            name = substr($0, 4)
            fill = (floors % 2 == 0) ? "#eef3f8" : "#f6f1e7"
            printf "  subgraph cluster_%d {\n    label=\"%s\"; fillcolor=\"%s\";\n", floors, name, fill
            floors++
            next
        }
        /^#/ || /^$/ { next }
        {
            layer = $0; sub(/:.*/, "", layer)
            n = split(layer, names, ",")
            if (n > 1) {
                printf "    { rank=same;"
                for (i = 1; i <= n; ++i) printf " \"%s\";", names[i]
                print " }"
            } else {
                printf "    \"%s\";\n", layer
            }
        }
        END {
            close_floor()
            while ((getline line < edges) > 0) {
                split(line, e, " ")
                printf "  \"%s\" -> \"%s\";\n", e[1], e[2]
            }
            print "}"
        }' "$root/tests/layers.txt"
}

edges=$(mktemp)
made=$(mktemp)
trap 'rm -f "$edges" "$made"' EXIT
dot_text >"$made"
if [ "$check" = 1 ]; then
    if ! cmp -s "$made" "$here/architecture.dot"; then
        echo "docs/img/architecture.dot is not the tree's picture any more; renew it with" \
            "docs/img/architecture.sh (the arrows that changed, < the picture, > the tree):" >&2
        diff "$here/architecture.dot" "$made" | grep -E '^[<>] +"' >&2 || true
        exit 1
    fi
    exit 0
fi
cp "$made" "$here/architecture.dot"
tred "$here/architecture.dot" | dot -Tsvg -o "$here/architecture.svg"
echo "wrote $here/architecture.dot and architecture.svg"
