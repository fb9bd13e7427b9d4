// Provisional: the flight displays are still to come. The main display
// page draws a blank screen and consumes its event.
#include "core/state.h"
#include "displays/attitude.h"
#include "displays/compass.h"
#include "displays/main_display_page.h"
#include "displays/turn_bank.h"

namespace zeph {

i32 GForceTenths;
u8 BugLeft;
u8 BugRight;
i32 BugOffset;

void AttitudeDisplay() {}
void DrawSlipBall() {}
void DrawRangeBanner() {}
void CompassDisplay() {}
void UpdateBugDirection() {}
void TurnBankDisplay() {}
void DrawCalibrationBox() {}

void MainDisplayPage() { PendingEvent = EvNone; }

} // namespace zeph
