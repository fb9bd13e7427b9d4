// The setup pages behind the main menu, and the rows of each list that
// other pages come back to. Files: display_setup.cpp (display setup and
// contrast), horizon_setup.cpp, factor_pages.cpp (bump factor, slew factor,
// turn and bank source), compass_setup.cpp, calibration.cpp (the deviation
// calibration's pages), sensor_data.cpp, alignment.cpp.
#pragma once

#include "core/types.h"

namespace zeph {

// Rows of display setup.
enum : u8 {
    DisplaySetupDoneRow = 0,
    DisplaySetupContrastRow = 1,
    DisplaySetupBacklightRow = 2,
};

// Rows of horizon setup.
enum : u8 {
    HorizonSetupDoneRow = 0,
    HorizonSetupSlipRow = 1,
    HorizonSetupSlipZeroRow = 2,
    HorizonSetupSlipSensRow = 3,
    HorizonSetupBumpFactorRow = 4,
    HorizonSetupSlewFactorRow = 5,
    HorizonSetupTurnBankSourceRow = 6,
    HorizonSetupTurnMinutesRow = 7,
    HorizonSetupTurnBankRow = 8,
    HorizonSetupNumericRow = 9,
    HorizonSetupIconRow = 10,
    HorizonSetupGForceRow = 11,
    HorizonSetupRows = 12,
};

// Rows of compass setup. Both compass types share rows 0..5; row 6 is TILT
// COMP on a ground compass and START CAL or STOP CAL on an in-flight one,
// which has no rows after it.
enum : u8 {
    CompassSetupDoneRow = 0,
    CompassSetupShownRow = 1,
    CompassSetupTypeRow = 2,
    CompassSetupStyleRow = 3,
    CompassSetupHeadingRefRow = 4,
    CompassSetupVariationRow = 5,
    CompassSetupTiltCompRow = 6,
    CompassSetupCalibrationRow = 6,
    CompassSetupDevCalRow = 7,
    CompassSetupClearDevCalRow = 8,
    CompassSetupAlignmentRow = 9,
};

void DisplaySetupPage();
void ContrastPage();
void HorizonSetupPage();
void BumpFactorPage();
void SlewFactorPage();
void TurnBankSourcePage();
void CompassSetupPage();
void DevCalConfirmPage();
void DevCalTurnPage();
void SensorDataPage();
void ClearDevCalPage();
void AlignmentPage();

} // namespace zeph
