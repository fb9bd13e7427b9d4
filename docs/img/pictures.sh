#!/usr/bin/env bash
# Makes the documents' LCD pictures from the golden screens the tests hold,
# all at the window's scale (2 x 2 per pixel) and in its two LCD colours.
# usage: docs/img/pictures.sh [--check] ZEPH-LCD-PNG
#   ZEPH-LCD-PNG  the built zeph-lcd-png (build/release/bench/zeph-lcd-png)
#   --check       write nothing; exit 1 when a picture differs from its golden
# The specimen sheet (lcd-specimen.png) and the window's picture (window.png,
# host/tools/screenshot.sh) are made otherwise, in the same colours.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
golden=$here/../../tests/golden
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: docs/img/pictures.sh [--check] ZEPH-LCD-PNG" >&2
  exit 2
fi
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# picture in docs/img    golden screen in tests/golden
pictures="
displays_attitude_banked            displays/attitude_banked
displays_attitude_numeric_inverted  displays/attitude_numeric_inverted
displays_attitude_range_exceeded    displays/attitude_range_exceeded
displays_calibration_box_compass    displays/calibration_box_compass
displays_compass_bug_left           displays/compass_bug_left
displays_compass_card1              displays/compass_card1
displays_compass_card2              displays/compass_card2
displays_compass_from_with_bug      displays/compass_from_with_bug
displays_compass_numeric            displays/compass_numeric
displays_compass_numeric_any_heading displays/compass_numeric_any_heading
displays_compass_rose               displays/compass_rose
displays_no_data_compass            displays/no_data_compass
displays_turn_bank_turning          displays/turn_bank_turning
menus-main-menu                     menus/main_menu_horizon
menus-compass-setup-edit            menus/compass_setup_tilt_edit
menus-sensor-data                   menus/sensor_data_cursor9
menus-comms-error                   menus/message_comms_error
"
status=0
while read -r picture screen; do
  [ -n "$picture" ] || continue
  "$program" "$golden/$screen.lcd" "$work/$picture.png"
  if [ "$check" -eq 1 ]; then
    if ! cmp -s "$work/$picture.png" "$here/$picture.png"; then
      echo "docs/img/$picture.png is not tests/golden/$screen.lcd (docs/img/pictures.sh renews it)" >&2
      status=1
    fi
  else
    cp "$work/$picture.png" "$here/$picture.png"
  fi
done <<<"$pictures"
exit $status
