// The compass sensor's raw magnetometer values, live, during a deviation
// calibration. The page redraws every frame, so the values follow each
// raw-data message as it comes.
#include <cstdio>

#include "core/state.h"
#include "menus/menu.h"
#include "menus/pages.h"

namespace zeph {
namespace {

struct SensorValueRow {
    const char* format;
    const i32& value;
};

constexpr u8 SensorDataItems = 10;
const SensorValueRow SensorRows[SensorDataItems - 1] = {
    {"NS: %d", CalNs},        {"EW: %d", CalEw},        {"Z: %d", CalZ},
    {"NS MIN: %d", CalNsMin}, {"NS MAX: %d", CalNsMax}, {"EW MIN: %d", CalEwMin},
    {"EW MAX: %d", CalEwMax}, {"Z MIN: %d", CalZMin},   {"Z MAX: %d", CalZMax},
};

} // namespace

void SensorDataPage() {
    DrawTitle(" SENSOR DATA ");
    // The DONE row is an ordinary row here, with its leading blank, and
    // scrolls away with the list.
    DrawListItem(0, " *** DONE ***");
    for (u8 item = 1; item < SensorDataItems; ++item) {
        const SensorValueRow& row = SensorRows[item - 1];
        char text[32];
        std::snprintf(text, sizeof text, row.format, static_cast<int>(row.value));
        DrawListItem(item, text);
    }

    const u8 event = PendingEvent;
    if (event == EvNone) return;
    if (event == EvPush && Cursor == 0) {
        // Back on the turn page; the compass setup page later shows TILT COMP.
        Cursor = CompassSetupTiltCompRow;
        CurrentPage = DevCalTurnPage;
    }
    MoveCursor(event, SensorDataItems - 1);
    PendingEvent = EvNone;
}

} // namespace zeph
