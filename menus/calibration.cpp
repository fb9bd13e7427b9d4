// The deviation calibration of a ground compass: the question that starts
// it, the turn page that ends it, and the question that clears it.
#include "core/state.h"
#include "lcd/text.h"
#include "link/commands.h"
#include "menus/menu.h"
#include "menus/pages.h"

namespace zeph {
namespace {

void DrawQuestion(const char* first, const char* second, const char* third) {
    DrawTextCentered(57, 4, first, 1, PixelSet, 0);
    DrawTextCentered(57, 20, second, 1, PixelSet, 0);
    DrawTextCentered(57, 36, third, 1, PixelSet, 0);
    DrawSoftKey(0, 56, " OK ");
    DrawSoftKey(53, 56, " CANCEL "); // runs off the right edge
}

} // namespace

void DevCalConfirmPage() {
    DrawQuestion("PROCEED WITH", "COMPASS DEV", "CALIBRATION?");

    const u8 event = PendingEvent;
    if (event == EvNone) return;
    if (event == EvF1) {
        // The sensor answers a start with raw data; only then is there
        // anything to turn for.
        if (CommandAndReport(CmdStartDevCal, 0, 0, CalDataReceived, CompassSetupPage) == 1)
            CurrentPage = DevCalTurnPage;
    } else if (event == EvF2) {
        CurrentPage = CompassSetupPage;
    }
    PendingEvent = EvNone;
}

void DevCalTurnPage() {
    DrawTextCentered(57, 0, "TURN COMPASS", 1, PixelSet, 0);
    DrawTextCentered(57, 16, "THROUGH 360|", 1, PixelSet, 0);
    DrawTextCentered(57, 32, "TWICE", 1, PixelSet, 0);
    DrawSoftKey(0, 48, " SENSOR ");
    DrawSoftKey(0, 56, "  DATA  ");
    DrawSoftKey(70, 56, " DONE ");

    const u8 event = PendingEvent;
    if (event == EvNone) return;
    if (event == EvF1) {
        Cursor = 0;
        CurrentPage = SensorDataPage;
    } else if (event == EvF2 || event == EvPush) {
        // The sensor ends the calibration with a heading message.
        const u8 kind = event == EvF2 ? CmdEndDevCalByDoneKey : CmdEndDevCalByPush;
        CommandAndReport(kind, 0, 0, CompassMsgReceived, CompassSetupPage);
    }
    PendingEvent = EvNone;
}

void ClearDevCalPage() {
    DrawQuestion("CLEAR COMPASS", "DEVIATION", "CALIBRATION?");

    const u8 event = PendingEvent;
    if (event == EvNone) return;
    if (event == EvF1) {
        CommandAndReport(CmdClearDevCal, 0, 0, AckReceived, CompassSetupPage);
    } else if (event == EvF2 || event == EvPush) {
        // Unlike the calibration's question, the push cancels here.
        CurrentPage = CompassSetupPage;
    }
    PendingEvent = EvNone;
}

} // namespace zeph
