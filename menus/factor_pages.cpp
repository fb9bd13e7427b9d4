// The three single-value pages of horizon setup. Each sends its value to
// the attitude sensor with the push, the only way off the page.
#include "core/state.h"
#include "lcd/text.h"
#include "link/commands.h"
#include "link/value_names.h"
#include "menus/menu.h"
#include "menus/pages.h"

namespace zeph {
namespace {

constexpr u8 FactorCount = 5;
constexpr u8 LastFactor = FactorCount - 1;

struct FactorPage {
    const char* title;
    const char* helpLine;
    u8& index;
    const i32 (&values)[FactorCount];
    u8 kind;
    u8 returnCursor; // its row of horizon setup
};

const FactorPage BumpFactor{
    .title = " BUMP FACTOR ",
    .helpLine = "BUMP FACTOR",
    .index = BumpFactorIndex,
    .values = BumpFactorValues,
    .kind = CmdBumpFactor,
    .returnCursor = HorizonSetupBumpFactorRow,
};
const FactorPage SlewFactor{
    .title = " SLEW FACTOR ",
    .helpLine = "SLEW FACTOR",
    .index = SlewFactorIndex,
    .values = SlewFactorValues,
    .kind = CmdSlewFactor,
    .returnCursor = HorizonSetupSlewFactorRow,
};

void RunFactorPage(const FactorPage& page) {
    DrawTitle(page.title);
    UnnamedValue spare;
    DrawTextCentered(57, 17, NameOf(FactorNames, page.index, spare), 1, PixelSet, 0);
    DrawHelpLines("TO SET THE", page.helpLine);

    const u8 event = PendingEvent;
    if (event == EvNone) return;
    // The index is the setting itself: it changes with every key, before
    // anything is sent, and stays when the sensor does not answer.
    if (IsValueUp(event)) page.index = StepUp(page.index, LastFactor);
    if (IsValueDown(event)) page.index = StepDown(page.index, LastFactor);
    // An index beyond the table has no value to send; a turn brings it back.
    if (event == EvPush && page.index <= LastFactor) {
        const i32 value = page.values[page.index];
        CommandAndReport(page.kind, static_cast<u8>(value & 0xFF), static_cast<u8>(value >> 8), AckReceived,
                         HorizonSetupPage);
        Cursor = page.returnCursor;
    }
    PendingEvent = EvNone;
}

} // namespace

void BumpFactorPage() {
    RunFactorPage(BumpFactor);
}
void SlewFactorPage() {
    RunFactorPage(SlewFactor);
}

void TurnBankSourcePage() {
    // The choice lives only in Cursor: 0 BANK, anything else GYRO.
    DrawTitle(" TURN & BANK ");
    DrawTextCentered(57, 17, Cursor == 0 ? "BANK" : "GYRO", 1, PixelSet, 0);
    DrawHelpLines("TO SET THE", "TURN & BANK");

    const u8 event = PendingEvent;
    if (event == EvNone) return;
    // GYRO is the lower entry: the list keys choose it.
    if (IsListNext(event)) Cursor = 1;
    if (IsListPrevious(event)) Cursor = 0;
    if (event == EvPush) {
        CommandAndReport(CmdTurnBankSource, Cursor == 0 ? 0 : 4, 0, AckReceived, HorizonSetupPage);
        Cursor = HorizonSetupTurnBankSourceRow;
    }
    PendingEvent = EvNone;
}

} // namespace zeph
