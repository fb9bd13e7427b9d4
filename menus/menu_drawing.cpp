// The rows every menu page is built from.
#include <cstring>

#include "core/state.h"
#include "lcd/shapes.h"
#include "lcd/text.h"
#include "menus/menu.h"

namespace zeph {

void DrawTitle(const char* text) {
    const i32 length = static_cast<i32>(std::strlen(text));
    // Centred on x = 57 in 8-bit arithmetic: a 15-character title starts at
    // x = 253 and loses its three blank leading columns off the left edge.
    DrawText(static_cast<u8>(57 - 4 * length), 0, text, 0, PixelSet, 0);
    // The rules reach a little into the title's blank first and last cells,
    // so the title reads as a word set into the line.
    LcdLine(0, 4, 59 - 4 * length, 4, PixelSet);
    LcdLine(55 + 4 * length, 4, 118, 4, PixelSet);
}

void DrawItem(u8 x, u8 y, const char* text, bool inverse) {
    if (y <= 7) return; // the title's rows
    DrawText(x, y, text, 0, PixelSet, inverse ? 1 : 0);
}

void DrawSettingRow(u8 row, const char* label, const char* value) {
    const u8 offset = ScrollOffset(Cursor);
    const u8 y = static_cast<u8>(8 + 8 * row);
    const bool selected = static_cast<u8>(Cursor - offset) == row;
    // In edit mode only the value stays inverse: it is what the knob changes.
    DrawItem(0, y, label, selected && EditMode != 1);
    DrawItem(static_cast<u8>(8 * std::strlen(label)), y, value, selected);
}

void DrawScrollBar(u8 cursor, u8 count) {
    LcdLine(111, 8, 111, 63, PixelSet);
    if (count == 0) return;
    // Both ends are worked out in floating point and only then cut to whole
    // rows, so a count that does not divide 56 keeps its thumbs even.
    const float step = 56.0f / static_cast<float>(count);
    const float exactTop = 8.0f + static_cast<float>(cursor) * step;
    const i32 top = static_cast<i32>(exactTop);
    const i32 bottom = static_cast<i32>(exactTop + step);
    if (top >= LcdHeight) return; // a cursor past the entries has no thumb
    const i32 last = bottom < LcdHeight ? bottom : LcdHeight - 1;
    LcdFillBox(109, static_cast<u8>(top), 114, static_cast<u8>(last), PixelSet); // columns 109..113
}

u8 ScrollOffset(u8 cursor) {
    return cursor >= VisibleRows ? static_cast<u8>(cursor - (VisibleRows - 1)) : 0;
}

namespace {
// The screen row of an item of a scrolling list, or -1 when it is off the list.
i32 ListRow(u8 item) {
    const i32 row = static_cast<i32>(item) - ScrollOffset(Cursor);
    return row >= 0 && row < VisibleRows ? row : -1;
}
} // namespace

void DrawDoneRow() {
    if (ScrollOffset(Cursor) != 0) return;
    DrawTextCentered(57, 8, "*** DONE ***", 0, PixelSet, Cursor == 0 ? 1 : 0);
}

void DrawListItem(u8 item, const char* text) {
    const i32 row = ListRow(item);
    if (row < 0) return;
    DrawItem(0, static_cast<u8>(8 + 8 * row), text, Cursor == item);
}

void DrawListSetting(u8 item, const char* label, const char* value) {
    const i32 row = ListRow(item);
    if (row < 0) return;
    DrawSettingRow(static_cast<u8>(row), label, value);
}

void DrawSoftKey(u8 x, u8 y, const char* label) {
    DrawText(x, y, label, 0, PixelSet, 1);
}

void DrawHelpLines(const char* second, const char* third) {
    DrawTextCentered(57, 40, "USE { } OR ~", 0, PixelSet, 0);
    DrawTextCentered(57, 48, second, 0, PixelSet, 0);
    DrawTextCentered(57, 56, third, 0, PixelSet, 0);
}

void OpenPage(PageRoutine page, u8 cursor) {
    Cursor = cursor;
    EditMode = 0;
    CurrentPage = page;
}

void MoveCursor(u8 event, u8 last) {
    if (IsListNext(event)) Cursor = StepUp(Cursor, last);
    if (IsListPrevious(event)) Cursor = StepDown(Cursor, last);
}

} // namespace zeph
