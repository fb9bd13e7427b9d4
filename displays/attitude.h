// Main display mode 0 (DisplayAttitude): the artificial horizon
// (attitude.cpp) and its overlays (attitude_overlays.cpp).
#pragma once

#include "base/types.h"

namespace zeph {

// Tenths of g that the G read-out showed last (defined with all state,
// core/state_list.inc).
extern i32 GForceTenths;

// The whole attitude display: horizon, then the heading box if shown.
void AttitudeDisplay();
// Horizon line and ground, ladder, aircraft symbol, then the overlays.
void DrawHorizon();
void DrawPitchLadder();
void DrawAircraftSymbol();

// (x * c - y * s, x * s + y * c), each truncated toward zero.
struct RotatedPoint {
    i32 x;
    i32 y;
};
RotatedPoint RotatePoint(i32 x, i32 y, float c, float s);

// Overlays, in the order the horizon draws them.
void DrawSlipBall();
void DrawRangeBanner();
void DrawTurnBox();
void DrawNumericReadouts();
void DrawGForce();
void DrawHeadingBox();

// Start column of the turn box marker (85..109) for the present settings.
u8 TurnMarkerColumn();

} // namespace zeph
