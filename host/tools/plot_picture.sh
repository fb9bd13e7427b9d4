#!/usr/bin/env bash
# The picture of the link monitor's plot in docs/monitor.md, made offscreen:
# a minute of the simulated pair's gentle flight as a trace, opened, with a
# frame picked. Writes OUT (default docs/img/monitor_plot.png).
# usage: host/tools/plot_picture.sh [BUILD-DIR] [OUT]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
out=${2:-$root/docs/img/monitor_plot.png}
test=$build/host/monitor/tests/monitor-plot-test
[ -x "$test" ] || { echo "plot_picture.sh: no $test (build with the tests first)" >&2; exit 2; }
QT_QPA_PLATFORM=offscreen ZEPH_PLOT_PICTURE=$out "$test" aPictureOfThePlotForTheDocs >/dev/null
echo "wrote $out"
