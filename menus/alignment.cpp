// The compass alignment: north, south, east or west, or cleared. After each
// command the page comes back with the same direction highlighted, so that
// several can be set in a row.
#include "core/state.h"
#include "lcd/text.h"
#include "menus/menu.h"
#include "menus/pages.h"

namespace zeph {
namespace {

constexpr u8 AlignmentItems = 6;
const char* const AlignmentRows[AlignmentItems] = {
    nullptr, "SET NORTH", "SET SOUTH", "SET EAST", "SET WEST", "CLR ALIGNMENT",
};

// Kinds 7 to 11 are the five alignment commands, in the rows' order.
constexpr u8 FirstAlignmentKind = 6;

} // namespace

void AlignmentPage() {
    DrawTitle(" SET ALIGNMENT ");
    DrawTextCentered(57, 8, "*** DONE ***", 0, PixelSet, Cursor == 0 ? 1 : 0);
    for (u8 item = 1; item < AlignmentItems; ++item) {
        DrawText(0, static_cast<u8>(8 + 8 * item), AlignmentRows[item], 0, PixelSet, Cursor == item ? 1 : 0);
    }

    const u8 event = PendingEvent;
    if (event == EvNone) return;
    if (event == EvPush) {
        if (Cursor == 0) {
            Cursor = 9;
            CurrentPage = CompassSetupPage;
        } else if (Cursor < AlignmentItems) {
            CommandAndReport(static_cast<u8>(FirstAlignmentKind + Cursor), 0, 0, AckReceived, AlignmentPage);
        }
    }
    MoveCursor(event, AlignmentItems - 1);
    PendingEvent = EvNone;
}

} // namespace zeph
