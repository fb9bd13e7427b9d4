// The compass alignment: north, south, east or west, or cleared. After each
// command the page comes back with the same direction highlighted, so that
// several can be set in a row.
#include "core/state.h"
#include "lcd/text.h"
#include "link/commands.h"
#include "menus/menu.h"
#include "menus/pages.h"

namespace zeph {
namespace {

struct AlignmentRow {
    const char* text;
    u8 kind;
};

// Row 0 is the DONE row.
constexpr u8 AlignmentItems = 6;
const AlignmentRow AlignmentRows[AlignmentItems] = {
    {nullptr, 0},
    {"SET NORTH", CmdAlignNorth},
    {"SET SOUTH", CmdAlignSouth},
    {"SET EAST", CmdAlignEast},
    {"SET WEST", CmdAlignWest},
    {"CLR ALIGNMENT", CmdClearAlignment},
};

} // namespace

void AlignmentPage() {
    DrawTitle(" SET ALIGNMENT ");
    DrawDoneRow();
    for (u8 item = 1; item < AlignmentItems; ++item) {
        DrawText(0, static_cast<u8>(8 + 8 * item), AlignmentRows[item].text, 0, PixelSet,
                 Cursor == item ? 1 : 0);
    }

    const u8 event = PendingEvent;
    if (event == EvNone) return;
    if (event == EvPush) {
        if (Cursor == 0) {
            Cursor = CompassSetupAlignmentRow;
            CurrentPage = CompassSetupPage;
        } else if (Cursor < AlignmentItems) {
            CommandAndReport(AlignmentRows[Cursor].kind, 0, 0, AckReceived, AlignmentPage);
        }
    }
    MoveCursor(event, AlignmentItems - 1);
    PendingEvent = EvNone;
}

} // namespace zeph
