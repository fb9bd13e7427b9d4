// Display setup: the LCD's contrast and backlight.
#include "core/hooks.h"
#include "core/state.h"
#include "lcd/shapes.h"
#include "lcd/text.h"
#include "menus/menu.h"
#include "menus/pages.h"

namespace zeph {
namespace {

constexpr u8 MaxContrast = 57;

void ToggleBacklight() {
    Backlight = Toggled(Backlight);
    SwitchBacklight();
}

} // namespace

void DisplaySetupPage() {
    DrawTitle(" DISP SETUP ");
    DrawDoneRow();
    DrawText(0, 16, "ADJ CONTRAST", 0, PixelSet, Cursor == DisplaySetupContrastRow ? 1 : 0);
    UnnamedValue spare;
    DrawSettingRow(DisplaySetupBacklightRow, "BACKLIGHT: ", NameOf(OnOffNames, Backlight, spare));

    const u8 event = PendingEvent;
    if (event == EvNone) return;
    if (EditMode == 1) {
        if (event == EvPush) EditMode = 0;
        if (IsTurnOrArrow(event) && Cursor == DisplaySetupBacklightRow) ToggleBacklight();
    } else if (event == EvPush) {
        switch (Cursor) {
        case DisplaySetupDoneRow: OpenPage(MainMenuPage, MainMenuDisplayRow); break;
        case DisplaySetupContrastRow:
            Cursor = 0;
            CurrentPage = ContrastPage;
            break;
        case DisplaySetupBacklightRow: EditMode = 1; break;
        default: break;
        }
    } else {
        MoveCursor(event, DisplaySetupBacklightRow);
    }
    PendingEvent = EvNone;
}

void ContrastPage() {
    DrawTitle(" CONTRAST ");
    // Two columns per step: 57 fills the whole width. A value beyond the range
    // fills no more than the screen.
    const u8 columns = Contrast < MaxContrast ? static_cast<u8>(2 * Contrast) : LcdWidth;
    LcdFillBox(0, 15, columns, 25, PixelSet); // columns 0..columns - 1
    LcdFrame(0, 15, 113, 25, PixelSet);
    DrawHelpLines("TO ADJUST THE", "CONTRAST");

    const u8 event = PendingEvent;
    if (event == EvNone) return;
    // The bar is a value: F1 raises it, unlike its list movement elsewhere.
    if (IsValueUp(event)) {
        Contrast = StepUp(Contrast, MaxContrast);
        ApplyContrast();
    } else if (IsValueDown(event)) {
        Contrast = StepDown(Contrast, MaxContrast);
        ApplyContrast();
    } else if (event == EvPush) {
        Cursor = DisplaySetupContrastRow;
        CurrentPage = DisplaySetupPage;
        MenuExitHook();
    }
    PendingEvent = EvNone;
}

} // namespace zeph
