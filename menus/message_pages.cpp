// DONE and COMMS ERROR: the report of a setup command. Any key goes back to
// the page that sent it, with its cursor as that page left it.
#include "core/state.h"
#include "lcd/text.h"
#include "menus/main_display_page.h"
#include "menus/menu.h"

namespace zeph {
namespace {

void DrawMessageFrame() {
    DrawTitle(" MESSAGE ");
    DrawIcon(5);
}

void LeaveOnAnyEvent() {
    if (PendingEvent == EvNone) return;
    // A message reached without a page to return to (only by setting the
    // page directly) goes home instead of leaving the unit without a page.
    CurrentPage = ReturnPage != nullptr ? ReturnPage : MainDisplayPage;
    PendingEvent = EvNone;
}

} // namespace

void DonePage() {
    DrawMessageFrame();
    DrawTextCentered(78, 26, "DONE", 1, PixelSet, 0);
    LeaveOnAnyEvent();
}

void CommsErrorPage() {
    DrawMessageFrame();
    DrawTextCentered(78, 20, "COMMS", 1, PixelSet, 0);
    DrawTextCentered(78, 40, "ERROR", 1, PixelSet, 0);
    LeaveOnAnyEvent();
}

} // namespace zeph
