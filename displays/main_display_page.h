// The page shown after power-on and whenever the menus are left.
#pragma once

namespace zeph {

void MainDisplayPage();
void DrawCalibrationBox();

} // namespace zeph
