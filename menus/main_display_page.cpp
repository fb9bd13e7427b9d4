// The page shown after power-on and whenever the menus are left: one of the
// three flight displays, or a NO DATA screen, and the keys outside the menus.
#include "menus/main_display_page.h"

#include <cstdio>

#include "core/state.h"
#include "displays/attitude.h"
#include "displays/compass.h"
#include "displays/turn_bank.h"
#include "lcd/shapes.h"
#include "lcd/text.h"
#include "link/commands.h"
#include "menus/menu.h"
#include "menus/pages.h"

namespace zeph {
namespace {

void DrawNoData(const char* source) {
    DrawTextCentered(57, 5, "NO DATA", 1, PixelSet, 0);
    DrawTextCentered(57, 25, source, 1, PixelSet, 0);
    DrawTextCentered(57, 45, "SENSOR", 1, PixelSet, 0);
}

void DrawMainDisplay() {
    switch (MainDisplay) {
    case DisplayAttitude:
        if (AttitudeValid == 1) {
            AttitudeDisplay();
        } else {
            DrawNoData("FROM ATTITUDE");
        }
        break;
    case DisplayCompass:
        if (CompassValid == 1) {
            CompassDisplay();
        } else {
            DrawNoData("FROM COMPASS");
        }
        break;
    case DisplayTurnBank:
        if (AttitudeValid == 1) {
            TurnBankDisplay();
        } else {
            DrawNoData("FROM ATTITUDE");
        }
        break;
    default: break;
    }
}

// Asks the attitude sensor to reset its range-exceeded indication; the
// banner goes when it acknowledges. No frame is drawn meanwhile.
void ClearRangeExceeded() {
    if (CommandExchange(CmdRangeReset, 0, 0, AckReceived, RangeResetSends, RangeResetTicks) == 1) {
        RangeExceededTicks = 0;
    }
}

void OpenMenu() {
    EditMode = 0;
    if (CompassCalibrating == 0) {
        Cursor = 0;
        CurrentPage = MainMenuPage;
    } else {
        // The row that reads STOP CAL while a calibration runs.
        Cursor = CompassSetupCalibrationRow;
        CurrentPage = CompassSetupPage;
    }
}

void PressF1OnDisplay() {
    if (MainDisplay == DisplayCompass) {
        if (CompassStyle == CompassRose) return;
        if (HeadingBugOn == 0) {
            HeadingBug = Heading;
            HeadingBugOn = 1;
        } else {
            HeadingBugOn = 0;
        }
        return;
    }
    if (AttitudeValid != 1) return;
    PitchTrim = PitchTrim == 0 ? Pitch : 0;
}

void PressF2OnDisplay() {
    if (MainDisplay == DisplayCompass) {
        if (CompassStyle == CompassRose) return;
        FromModeActive = 1;
        FromModeSeconds = 5;
        return;
    }
    ClearRangeExceeded();
}

void HandleEvent() {
    switch (PendingEvent) {
    case EvPush: OpenMenu(); break;
    case EvKnobRight:
        MainDisplay = MainDisplay >= LastMainDisplay ? DisplayAttitude : static_cast<u8>(MainDisplay + 1);
        break;
    case EvKnobLeft:
        MainDisplay = MainDisplay == DisplayAttitude ? LastMainDisplay : static_cast<u8>(MainDisplay - 1);
        break;
    case EvF1: PressF1OnDisplay(); break;
    case EvF2: PressF2OnDisplay(); break;
    default: break;
    }
    PendingEvent = EvNone;
}

} // namespace

void DrawCalibrationBox() {
    const u8 top = MainDisplay == DisplayCompass ? 0 : 18;
    // The fill's right edge is exclusive: columns 12..101.
    LcdFillBox(12, top, 102, static_cast<u8>(top + 20), PixelClear);
    LcdFrame(12, top, 102, static_cast<u8>(top + 20), PixelSet);
    char text[32];
    std::snprintf(text, sizeof text, "COUNT: %d", static_cast<int>(CalCount));
    DrawText(18, static_cast<u8>(top + 2), text, 0, PixelToggle, 0);
    std::snprintf(text, sizeof text, "FIT: %.1f%%", static_cast<u32>(CalFitTenths) * 0.1);
    DrawText(18, static_cast<u8>(top + 12), text, 0, PixelToggle, 0);
}

void MainDisplayPage() {
    DrawMainDisplay();
    if (CompassCalibrating == 1) DrawCalibrationBox();
    if (PendingEvent != EvNone) HandleEvent();
}

} // namespace zeph
