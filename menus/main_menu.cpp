// The main menu: one entry at a time, with its icon and the scroll bar.
#include "core/hooks.h"
#include "core/state.h"
#include "displays/main_display_page.h"
#include "lcd/text.h"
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

constexpr u8 MainMenuEntries = 4;
const MainMenuEntry MainMenu[MainMenuEntries] = {
    {"EXIT", "MENU", 1, MainDisplayPage},
    {"DISPLAY", "SETUP", 7, DisplaySetupPage},
    {"HORIZON", "SETUP", 0, HorizonSetupPage},
    {"COMPASS", "SETUP", 6, CompassSetupPage},
};

} // namespace

void MainMenuPage() {
    DrawTitle(" MAIN MENU ");
    DrawScrollBar(Cursor, MainMenuEntries);
    // A cursor past the entries shows none and opens none; a turn brings it back.
    const bool onEntry = Cursor < MainMenuEntries;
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
        if (chosen == 0) MenuExitHook();
        CurrentPage = MainMenu[chosen].page;
        Cursor = 0;
        EditMode = 0;
    }
    MoveCursor(event, MainMenuEntries - 1);
    PendingEvent = EvNone;
}

} // namespace zeph
