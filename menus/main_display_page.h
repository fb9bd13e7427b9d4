// The page shown after power-on and whenever the menus are left.
#pragma once

namespace zeph {

// The page routine: the display MainDisplay names, or NO DATA without its
// sensor's data; the calibration box over it while an in-flight calibration
// runs; then the keys: push opens the menu (compass setup on STOP CAL while
// calibrating), the knob changes the display, F1 and F2 act on it.
void MainDisplayPage();
// COUNT and FIT of the in-flight calibration in a framed box: rows 0..20 on
// the compass display, 18..38 on the others.
void DrawCalibrationBox();

} // namespace zeph
