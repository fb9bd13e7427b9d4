// Main display mode 2 (DisplayTurnBank): the turn needle and the slip band.
#pragma once

#include "base/types.h"

namespace zeph {

// Needle angle in table degrees: 0..90 leans left, 270..359 right.
i32 TurnNeedleAngle();
void TurnBankDisplay();

} // namespace zeph
