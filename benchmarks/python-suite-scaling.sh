#!/usr/bin/env bash
# How a pytest suite of the zeph plugin scales with pytest -n: a generated
# suite of TESTS tests (default 1000; each powers on, waits out the splash,
# opens the menu and compares a golden) in a temporary folder, run with
# -n 1, 2, 4 and 8 (or the counts given), wall-clock seconds of each.
# usage: benchmarks/python-suite-scaling.sh [N...]   (BENCH: the zeph-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${BENCH:-$root/build/release/bench/zeph-bench}
tests=${TESTS:-1000}
[ $# -gt 0 ] || set -- 1 2 4 8
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

echo 'pytest_plugins = ["zeph.pytest_plugin"]' >"$dir/conftest.py"
cat >"$dir/test_generated.py" <<PY
import pytest

GOLDEN = "$root/tests/golden/menus/main_menu_exit.lcd"


@pytest.mark.parametrize("i", range($tests))
def test_main_menu(unit, i):
    unit.press("on")
    unit.wait_until("CurrentPage", "=", "MainDisplayPage")
    unit.press("push")
    unit.wait(3)
    unit.expect_lcd(GOLDEN)
PY
for n in "$@"; do
  t0=$(date +%s%N)
  PYTHONPATH=$root/python PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m pytest -q -p no:cacheprovider \
    "--zeph-bench=$bench" -n "$n" "$dir" >"$dir/out.txt" || { cat "$dir/out.txt"; exit 1; }
  t1=$(date +%s%N)
  printf -- '-n %s: %s tests in %d.%02d s (%s)\n' "$n" "$tests" $(((t1 - t0) / 1000000000)) \
    $(((t1 - t0) / 10000000 % 100)) "$(tail -1 "$dir/out.txt")"
done
