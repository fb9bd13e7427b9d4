#!/bin/sh
# The ordinary build folder is configured in one place,
# scripts/configure-release.sh, with one set of options: a script that
# configured it with others (run.sh without warnings as errors, say) would
# make the next test.sh rebuild every step. Prints each script that runs
# cmake on build/release itself and fails when there is one.
# Usage: release_configuration.sh SOURCE_DIR
set -eu
if [ $# -ne 1 ]; then
    echo "usage: release_configuration.sh SOURCE_DIR" >&2
    exit 2
fi
cd "$1"
bad=$(grep -nE 'cmake +-S +[^ ]+ +-B +("?\$build"?|build/release)' scripts/*.sh benchmarks/*.sh host/tools/*.sh docs/img/*.sh 2>/dev/null |
    grep -v '^scripts/configure-release.sh:' || true)
if [ -n "$bad" ]; then
    printf '%s\n' "$bad"
    echo "release_configuration.sh: configure build/release with scripts/configure-release.sh, so that every script builds it the same way" >&2
    exit 1
fi
