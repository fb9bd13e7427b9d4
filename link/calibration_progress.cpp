#include "link/calibration_progress.h"

#include "core/state.h"

namespace zeph {
namespace {

constexpr i32 SectorDegrees = 360 / static_cast<i32>(CalibrationSectors);

} // namespace

void StartCalibrationProgress() {
    CalCount = 0;
    CalFitTenths = 0;
    for (u8& seen : CalSectorSeen)
        seen = 0;
}

void CountCalibrationHeading() {
    if (CompassCalibrating != 1) return;
    // Messages may come for years: the count stops at its largest value.
    if (CalCount < 2147483647) ++CalCount;
    // A received heading can lie outside 0..359; it is brought into range.
    const i32 degrees = (Heading % 360 + 360) % 360;
    CalSectorSeen[degrees / SectorDegrees] = 1;
    i32 seen = 0;
    for (u8 s : CalSectorSeen)
        seen += s;
    CalFitTenths = seen * 1000 / static_cast<i32>(CalibrationSectors);
}

} // namespace zeph
