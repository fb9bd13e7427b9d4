// The main menu: one entry at a time, with its icon and the scroll bar.
#include "core/hooks.h"
#include "core/state.h"
#include "lcd/text.h"
#include "menus/main_display_page.h"
#include "menus/menu.h"
#include "menus/pages.h"

namespace zeph {
namespace {

struct MainMenuEntry {
    const char* firstWord;
    const char* secondWord;
    u8 icon;
    PageRoutine page;
};

// In the order of the rows (menus/menu.h).
const MainMenuEntry MainMenu[MainMenuRows] = {
    {"EXIT", "MENU", 1, MainDisplayPage},
    {"DISPLAY", "SETUP", 7, DisplaySetupPage},
    {"HORIZON", "SETUP", 0, HorizonSetupPage},
    {"COMPASS", "SETUP", 6, CompassSetupPage},
};

} // namespace

void MainMenuPage() {
    DrawTitle(" MAIN MENU ");
    DrawScrollBar(Cursor, MainMenuRows);
    // A cursor past the entries shows none and opens none; a turn brings it back.
    const bool onEntry = Cursor < MainMenuRows;
    if (onEntry) {
        const MainMenuEntry& entry = MainMenu[Cursor];
        DrawTextCentered(73, 18, entry.firstWord, 1, PixelSet, 0);
        DrawTextCentered(73, 36, entry.secondWord, 1, PixelSet, 0);
        DrawIcon(entry.icon);
    }

    const u8 event = PendingEvent;
    if (event == EvNone) return;
    if (event == EvPush && onEntry) {
        const u8 chosen = Cursor;
        if (chosen == MainMenuExitRow) MenuExitHook();
        OpenPage(MainMenu[chosen].page, 0);
    }
    MoveCursor(event, MainMenuRows - 1);
    PendingEvent = EvNone;
}

} // namespace zeph
