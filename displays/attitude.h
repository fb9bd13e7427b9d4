// Main display mode 0: the artificial horizon and its overlays.
#pragma once

#include "core/types.h"

namespace zeph {

// Tenths of g that the G read-out showed last.
extern i32 GForceTenths;

void AttitudeDisplay();
void DrawSlipBall();
void DrawRangeBanner();

} // namespace zeph
