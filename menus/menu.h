// What every menu page shares: title, item and setting rows, scroll bar
// (menu_drawing.cpp), the main menu (main_menu.cpp), the two message pages
// (message_pages.cpp) and the command step (command_report.cpp).
#pragma once

#include "base/types.h"
#include "menus/value_names.h"

namespace zeph {

// A title centred in the top band between two rules.
void DrawTitle(const char* text);
// Text at (x, y), inverse when highlighted; nothing at y 0..7 (the title).
void DrawItem(u8 x, u8 y, const char* text, bool inverse);
// Label and value on screen row `row` (0 under the title), highlighted when
// it holds Cursor; in edit mode only the value is.
void DrawSettingRow(u8 row, const char* label, const char* value);
// The bar at the right edge with the thumb of entry `cursor` of `count`.
void DrawScrollBar(u8 cursor, u8 count);

// Rows of the main menu, one entry shown at a time.
enum : u8 {
    MainMenuExitRow = 0,
    MainMenuDisplayRow = 1,
    MainMenuHorizonRow = 2,
    MainMenuCompassRow = 3,
    MainMenuRows = 4,
};
void MainMenuPage();
// The reports of a command: any key goes back to ReturnPage.
void DonePage();
void CommsErrorPage();

// Leaves for `page` with the cursor on `cursor` and edit mode off.
void OpenPage(PageRoutine page, u8 cursor);

// Lists longer than the seven rows of the screen scroll so that, from
// Cursor 7 on, the highlighted item stays on the bottom row.
inline constexpr u8 VisibleRows = 7;
u8 ScrollOffset(u8 cursor);

// Rows of a scrolling list, placed by the scroll offset of Cursor. Items
// that lie off the seven rows draw nothing.
void DrawDoneRow(); // "*** DONE ***" as item 0, only while the list is not scrolled
void DrawListItem(u8 item, const char* text);
void DrawListSetting(u8 item, const char* label, const char* value);

// A soft-key label over F1 (x = 0) or F2 (ending at the right edge).
void DrawSoftKey(u8 x, u8 y, const char* label);
// The help lines of the single-value pages: "USE { } OR ~" and two more.
void DrawHelpLines(const char* second, const char* third);

// Moving through a list: the knob right and F2 go down, the knob left and
// F1 go up. Changing a value: the knob right and F1 raise it, the knob left
// and F2 lower it.
inline bool IsListNext(u8 event) {
    return event == EvKnobRight || event == EvF2;
}
inline bool IsListPrevious(u8 event) {
    return event == EvKnobLeft || event == EvF1;
}
inline bool IsValueUp(u8 event) {
    return event == EvKnobRight || event == EvF1;
}
inline bool IsValueDown(u8 event) {
    return event == EvKnobLeft || event == EvF2;
}
inline bool IsTurnOrArrow(u8 event) {
    return event >= EvKnobRight && event <= EvF2;
}

// One step up or down without wrapping, stopping at 0 and at last. A value
// already beyond last comes back to last, so every step ends in range.
inline u8 StepUp(u8 value, u8 last) {
    return value >= last ? last : static_cast<u8>(value + 1);
}
inline u8 StepDown(u8 value, u8 last) {
    if (value == 0) return 0;
    return value > last ? last : static_cast<u8>(value - 1);
}
// Moves Cursor through a list of items 0..last; other events leave it.
void MoveCursor(u8 event, u8 last);

// A two-state setting flipped: 1 becomes 0, anything else 1 (elsewhere the
// unit takes only 1 as set).
inline u8 Toggled(u8 flag) {
    return flag == 1 ? 0 : 1;
}

// Sends a command and waits for its answer, then shows DONE (answered) or
// COMMS ERROR, either of which comes back to `back`. Returns 1 when the
// answer came. PendingEvent is left for the page to clear, so that keys
// pressed during the wait stay lost.
u8 CommandAndReport(u8 kind, u8 a, u8 b, u8& flag, PageRoutine back);

} // namespace zeph
