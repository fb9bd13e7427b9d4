// The whole frames of the flight displays that the speed figures time, in
// the native build (displays-benchmark) and in the web page (bench.html):
// the same states, so the two figures compare.
#pragma once

#include "base/types.h"
#include "core/state.h"

namespace zeph {

struct DisplayFrame {
    const char* name;
    u8 display; // MainDisplay
    u8 style;   // CompassStyle
    u8 from;    // FromModeActive
    u8 bug;     // HeadingBugOn
};

inline constexpr DisplayFrame DisplayFrames[] = {
    {"BM_Attitude", 0, 2, 0, 0},     {"BM_CompassNumeric", 1, 0, 0, 0},      {"BM_CompassMixed", 1, 1, 0, 0},
    {"BM_CompassCard1", 1, 2, 0, 0}, {"BM_CompassCard2", 1, 3, 0, 0},        {"BM_CompassRose", 1, 4, 0, 0},
    {"BM_CompassFrom", 1, 2, 1, 1},  {"BM_CompassCard1WithBug", 1, 2, 0, 1}, {"BM_TurnBank", 2, 2, 0, 0},
};
inline constexpr int DisplayFrameCount = sizeof DisplayFrames / sizeof DisplayFrames[0];

// Power-on settings, both sensors present, a banked and pitched attitude
// and a heading between labels, so that every part of a display draws.
inline void SetUpDisplayFrame(const DisplayFrame& f) {
    ResetAllState();
    ResetSettings();
    AttitudeValid = 1;
    CompassValid = 1;
    TiltComp = 1;
    MainDisplay = f.display;
    CompassStyle = f.style;
    NumericShown = 1;
    Bank = 23;
    Pitch = -7;
    Slip = 12;
    TurnRate = 9;
    GForceRaw = 300;
    Heading = 137;
    FromModeActive = f.from;
    HeadingBugOn = f.bug;
    HeadingBug = 101;
}

} // namespace zeph
