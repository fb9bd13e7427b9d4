// Compass setup: the compass settings, and the gate to the compass sensor's
// calibration functions. A ground compass offers tilt compensation and three
// sub-pages; an in-flight compass offers the start and stop of a calibration.
#include <cstdio>

#include "core/state.h"
#include "link/calibration_progress.h"
#include "link/commands.h"
#include "link/value_names.h"
#include "menus/main_display_page.h"
#include "menus/menu.h"
#include "menus/pages.h"

namespace zeph {
namespace {

constexpr i32 VariationLimit = 99;
constexpr u8 LastTiltComp = 3;

bool GroundCompass() {
    return CompassInFlight != 1;
}
u8 LastItem() {
    return GroundCompass() ? CompassSetupAlignmentRow : CompassSetupCalibrationRow;
}

// East positive: -5 reads 5°W, 0 reads 0°E.
void FormatVariation(char (&text)[32]) {
    if (Variation < 0) {
        std::snprintf(text, sizeof text, "%u|W", 0u - static_cast<unsigned>(Variation));
    } else {
        std::snprintf(text, sizeof text, "%d|E", static_cast<int>(Variation));
    }
}

void DrawCompassSetup() {
    DrawTitle(" COMPASS SETUP ");
    DrawDoneRow();
    UnnamedValue spare;
    DrawListSetting(CompassSetupShownRow, "COMPASS: ", NameOf(OnOffNames, CompassShown, spare));
    DrawListSetting(CompassSetupTypeRow, "TYPE: ", NameOf(CompassTypeNames, CompassInFlight, spare));
    DrawListSetting(CompassSetupStyleRow, "DISP: ", NameOf(CompassStyleNames, CompassStyle, spare));
    DrawListSetting(CompassSetupHeadingRefRow, "HEADING: ", NameOf(HeadingRefNames, TrueHeading, spare));
    char variation[32];
    FormatVariation(variation);
    DrawListSetting(CompassSetupVariationRow, "VARIATION:", variation);
    if (GroundCompass()) {
        DrawListSetting(CompassSetupTiltCompRow, "TILT COMP:", NameOf(TiltCompNames, TiltComp, spare));
        DrawListItem(CompassSetupDevCalRow, "DEV CALIBRATE");
        DrawListItem(CompassSetupClearDevCalRow, "CLEAR DEV CAL");
        DrawListItem(CompassSetupAlignmentRow, "SET ALIGNMENT");
    } else {
        DrawListItem(CompassSetupCalibrationRow, CompassCalibrating == 1 ? "STOP CAL" : "START CAL");
    }
}

// The variation wraps to the far end rather than stopping at it.
void StepVariation(bool up) {
    const i32 step = VariationStep;
    if (up) {
        Variation = Variation <= VariationLimit - step ? Variation + step : -VariationLimit;
    } else {
        Variation = Variation >= -VariationLimit + step ? Variation - step : VariationLimit;
    }
}

// The tilt mode cycles 1, 2, 3. A mode the sensor reported beyond the names
// steps by the same rules; every change goes to the sensor once, unanswered.
void StepTiltComp(bool up) {
    if (up) {
        TiltComp = TiltComp < LastTiltComp ? static_cast<u8>(TiltComp + 1) : 1;
    } else {
        TiltComp = TiltComp > 1 ? static_cast<u8>(TiltComp - 1) : LastTiltComp;
    }
    SendCommand(CmdTiltComp, TiltComp, 0);
}

void ChangeValue(u8 event) {
    if (!IsTurnOrArrow(event)) return;
    const bool up = IsValueUp(event);
    switch (Cursor) {
    case CompassSetupShownRow: CompassShown = Toggled(CompassShown); break;
    // The item set changes at once; the cursor, on item 2, is in both.
    case CompassSetupTypeRow: CompassInFlight = Toggled(CompassInFlight); break;
    case CompassSetupStyleRow:
        if (up) {
            CompassStyle =
                CompassStyle >= LastCompassStyle ? CompassNumeric : static_cast<u8>(CompassStyle + 1);
        } else {
            CompassStyle = CompassStyle == CompassNumeric || CompassStyle > LastCompassStyle
                               ? LastCompassStyle
                               : static_cast<u8>(CompassStyle - 1);
        }
        break;
    case CompassSetupHeadingRefRow: TrueHeading = Toggled(TrueHeading); break;
    case CompassSetupVariationRow: StepVariation(up); break;
    case CompassSetupTiltCompRow:
        if (GroundCompass()) StepTiltComp(up);
        break;
    default: break;
    }
}

// START CAL or STOP CAL. A start that is acknowledged goes straight to the
// main display, which then shows the calibration box.
void StartOrStopCalibration() {
    const bool starting = CompassCalibrating != 1;
    const u8 kind = starting ? CmdStartInFlightCal : CmdStopInFlightCal;
    if (CommandAndReport(kind, 0, 0, AckReceived, CompassSetupPage) == 1) {
        if (starting) {
            CurrentPage = MainDisplayPage;
            StartCalibrationProgress();
        }
        CompassCalibrating = starting ? 1 : 0;
    }
    EditMode = 0;
}

void Push() {
    const u8 item = Cursor;
    if (item == CompassSetupDoneRow) {
        OpenPage(MainMenuPage, MainMenuCompassRow);
    } else if (item <= CompassSetupVariationRow || (item == CompassSetupTiltCompRow && GroundCompass())) {
        EditMode = 1;
    } else if (item == CompassSetupCalibrationRow) {
        StartOrStopCalibration();
    } else if (GroundCompass() && item == CompassSetupDevCalRow) {
        OpenPage(DevCalConfirmPage, Cursor); // the row to come back to
    } else if (GroundCompass() && item == CompassSetupClearDevCalRow) {
        OpenPage(ClearDevCalPage, Cursor);
    } else if (GroundCompass() && item == CompassSetupAlignmentRow) {
        OpenPage(AlignmentPage, 0);
    }
}

} // namespace

void CompassSetupPage() {
    DrawCompassSetup();

    const u8 event = PendingEvent;
    if (event == EvNone) return;
    if (EditMode == 1) {
        if (event == EvPush) {
            EditMode = 0;
        } else {
            ChangeValue(event);
        }
    } else if (event == EvPush) {
        Push();
    } else {
        MoveCursor(event, LastItem());
    }
    PendingEvent = EvNone;
}

} // namespace zeph
