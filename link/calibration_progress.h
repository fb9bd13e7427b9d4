// The progress of an in-flight compass calibration, as its box on the main
// display shows it. The sensor reports nothing of it; the unit keeps its
// own measure from the heading messages it receives:
//   CalCount      compass heading messages received since the start of the
//                 calibration was acknowledged;
//   CalFitTenths  the share of the 36 ten-degree heading sectors seen since
//                 then, in tenths of a per cent (a full circle reads 1000).
#pragma once

#include "base/types.h"

namespace zeph {

inline constexpr u32 CalibrationSectors = 36; // of ten degrees each
// The sectors seen since the start: 1 for each one a heading fell in.
extern u8 CalSectorSeen[CalibrationSectors];

// The start was acknowledged: COUNT and FIT go back to 0.
void StartCalibrationProgress();
// A compass heading message has set Heading; counts it while a calibration
// runs (CompassCalibrating is 1).
void CountCalibrationHeading();

} // namespace zeph
