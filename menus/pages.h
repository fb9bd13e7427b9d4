// The setup pages behind the main menu, and the rows of each list that
// other pages come back to. Files: display_setup.cpp (display setup and
// contrast), horizon_setup.cpp, factor_pages.cpp (bump factor, slew factor,
// turn and bank source), compass_setup.cpp, calibration.cpp (the deviation
// calibration's pages), sensor_data.cpp, alignment.cpp.
#pragma once

#include "base/types.h"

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

// Each is a page routine: it draws its whole picture, then consumes
// PendingEvent. The pages that send a command report it with DONE or COMMS
// ERROR (CommandAndReport, menus/menu.h), which come back to the page named.

// DONE, ADJ CONTRAST, BACKLIGHT.
void DisplaySetupPage();
// The contrast bar; the push goes back to display setup.
void ContrastPage();
// The horizon settings (each flipped in edit mode) and the doors to the
// three attitude sensor commands.
void HorizonSetupPage();
// Choose a factor; the push sends it (CmdBumpFactor, CmdSlewFactor) and
// comes back to its row of horizon setup.
void BumpFactorPage();
void SlewFactorPage();
// BANK (Cursor 0) or GYRO; the push sends CmdTurnBankSource.
void TurnBankSourcePage();
// The compass settings; a change of TILT COMP goes to the sensor at once.
void CompassSetupPage();
// OK (F1) starts the deviation calibration, CANCEL (F2) goes back.
void DevCalConfirmPage();
// Turn the compass; F1 shows the sensor data, F2 or the push ends it.
void DevCalTurnPage();
// The raw magnetometer values, live, in a scrolling list.
void SensorDataPage();
// OK (F1) clears the deviation calibration; F2 or the push cancels.
void ClearDevCalPage();
// Five alignment commands; each comes back here with its row highlighted.
void AlignmentPage();

} // namespace zeph
