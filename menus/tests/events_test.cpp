// The menu pages' events: where the cursor stops, when edit mode toggles,
// how values step and wrap, and which page comes next with which cursor.
#include <gtest/gtest.h>

#include "core/state.h"
#include "menus/main_display_page.h"
#include "menus/menu.h"
#include "menus/pages.h"
#include "tests/test_host.h"
#include "unit/run_loop.h"

namespace zeph {
namespace {

struct EventCase {
    const char* name;
    PageRoutine page;
    u8 cursor;
    u8 editMode;
    u8 event;
    void (*prepare)(); // more state before the frame, or nullptr
    PageRoutine nextPage;
    u8 nextCursor;
    u8 nextEditMode;
    bool (*holds)(); // what else must hold afterwards, or nullptr
};

// One frame of the page with one event, from program-start state with the
// power-on settings. The sensor never answers, so a command ends in COMMS
// ERROR.
void RunCase(const EventCase& c) {
    SCOPED_TRACE(c.name);
    auto& host = test::FreshHost();
    host.onEvents = [](int) { TimerTick(); };
    ResetSettings();
    CurrentPage = c.page;
    Cursor = c.cursor;
    EditMode = c.editMode;
    if (c.prepare != nullptr) c.prepare();
    PendingEvent = c.event;
    CurrentPage();
    EXPECT_EQ(PendingEvent, EvNone) << "the event is consumed";
    EXPECT_EQ(CurrentPage, c.nextPage);
    EXPECT_EQ(Cursor, c.nextCursor);
    EXPECT_EQ(EditMode, c.nextEditMode);
    if (c.holds != nullptr) {
        EXPECT_TRUE(c.holds());
    }
}

void RunCases(const std::vector<EventCase>& cases) {
    for (const EventCase& c : cases)
        RunCase(c);
}

void GroundCompass() {
    CompassInFlight = 0;
}

TEST(MenuEvents, MainMenu) {
    const PageRoutine M = MainMenuPage;
    RunCases({
        {"last entry, knob right stops", M, 3, 0, EvKnobRight, nullptr, M, 3, 0, nullptr},
        {"last entry, F2 stops", M, 3, 0, EvF2, nullptr, M, 3, 0, nullptr},
        {"first entry, knob left stops", M, 0, 0, EvKnobLeft, nullptr, M, 0, 0, nullptr},
        {"first entry, F1 stops", M, 0, 0, EvF1, nullptr, M, 0, 0, nullptr},
        {"knob right goes down", M, 1, 0, EvKnobRight, nullptr, M, 2, 0, nullptr},
        {"F1 goes up", M, 2, 0, EvF1, nullptr, M, 1, 0, nullptr},
        {"EXIT MENU", M, 0, 1, EvPush, nullptr, MainDisplayPage, 0, 0, nullptr},
        {"DISPLAY SETUP", M, 1, 1, EvPush, nullptr, DisplaySetupPage, 0, 0, nullptr},
        {"HORIZON SETUP", M, 2, 0, EvPush, nullptr, HorizonSetupPage, 0, 0, nullptr},
        {"COMPASS SETUP", M, 3, 0, EvPush, nullptr, CompassSetupPage, 0, 0, nullptr},
        {"a cursor past the entries opens nothing", M, 9, 0, EvPush, nullptr, M, 9, 0, nullptr},
        {"and a turn brings it back", M, 9, 0, EvKnobRight, nullptr, M, 3, 0, nullptr},
        {"an unknown event is consumed", M, 2, 0, 9, nullptr, M, 2, 0, nullptr},
    });
}

TEST(MenuEvents, MessagePagesReturnOnAnyEventAndKeepTheCursor) {
    for (PageRoutine message : {DonePage, CommsErrorPage}) {
        for (u8 event : {EvPush, EvKnobRight, EvKnobLeft, EvF1, EvF2}) {
            RunCase({"message", message, 5, 1, event, [] { ReturnPage = HorizonSetupPage; }, HorizonSetupPage,
                     5, 1, nullptr});
        }
        // Reached with no page to go back to, a message goes home.
        RunCase({"no return page", message, 5, 0, EvPush, nullptr, MainDisplayPage, 5, 0, nullptr});
        RunCase({"no event, no move", message, 5, 0, EvNone, [] { ReturnPage = HorizonSetupPage; }, message,
                 5, 0, nullptr});
    }
}

TEST(MenuEvents, DisplaySetup) {
    const PageRoutine D = DisplaySetupPage;
    RunCases({
        {"DONE", D, 0, 0, EvPush, nullptr, MainMenuPage, 1, 0, nullptr},
        {"ADJ CONTRAST", D, 1, 0, EvPush, nullptr, ContrastPage, 0, 0, nullptr},
        {"push on BACKLIGHT edits", D, 2, 0, EvPush, nullptr, D, 2, 1, nullptr},
        {"second push leaves edit mode", D, 2, 1, EvPush, nullptr, D, 2, 0, [] { return Backlight == 1; }},
        {"cursor stops at BACKLIGHT", D, 2, 0, EvKnobRight, nullptr, D, 2, 0, [] { return Backlight == 1; }},
        {"F2 goes down", D, 0, 0, EvF2, nullptr, D, 1, 0, nullptr},
        {"edit: knob right switches off", D, 2, 1, EvKnobRight, nullptr, D, 2, 1,
         [] { return Backlight == 0; }},
        {"edit: F1 switches on", D, 2, 1, EvF1, [] { Backlight = 0; }, D, 2, 1,
         [] { return Backlight == 1; }},
        {"edit: the cursor stays", D, 2, 1, EvKnobLeft, nullptr, D, 2, 1, [] { return Backlight == 0; }},
        {"a stray value switches on", D, 2, 1, EvF2, [] { Backlight = 7; }, D, 2, 1,
         [] { return Backlight == 1; }},
    });
}

TEST(MenuEvents, Contrast) {
    const PageRoutine C = ContrastPage;
    RunCases({
        {"knob right raises", C, 0, 0, EvKnobRight, nullptr, C, 0, 0, [] { return Contrast == 38; }},
        {"F1 raises", C, 0, 0, EvF1, nullptr, C, 0, 0, [] { return Contrast == 38; }},
        {"F2 lowers", C, 0, 0, EvF2, nullptr, C, 0, 0, [] { return Contrast == 36; }},
        {"stops at 57", C, 0, 0, EvKnobRight, [] { Contrast = 57; }, C, 0, 0, [] { return Contrast == 57; }},
        {"stops at 0", C, 0, 0, EvKnobLeft, [] { Contrast = 0; }, C, 0, 0, [] { return Contrast == 0; }},
        {"a stray value comes back to 57", C, 0, 0, EvKnobLeft, [] { Contrast = 200; }, C, 0, 0,
         [] { return Contrast == 57; }},
        {"push returns on ADJ CONTRAST", C, 0, 0, EvPush, nullptr, DisplaySetupPage, 1, 0,
         [] { return Contrast == 37; }},
    });
}

TEST(MenuEvents, HorizonSetup) {
    const PageRoutine H = HorizonSetupPage;
    RunCases({
        {"DONE", H, 0, 0, EvPush, nullptr, MainMenuPage, 2, 0, nullptr},
        {"SLIP ZERO with attitude data", H, 2, 0, EvPush,
         [] {
             AttitudeValid = 1;
             Slip = -7;
         },
         DonePage, 2, 0, [] { return SlipZero == -7 && ReturnPage == HorizonSetupPage; }},
        {"SLIP ZERO without attitude data", H, 2, 0, EvPush, [] { Slip = -7; }, H, 2, 0,
         [] { return SlipZero == 0; }},
        {"BUMP FACTOR", H, 4, 0, EvPush, nullptr, BumpFactorPage, 0, 0, nullptr},
        {"SLEW FACTOR", H, 5, 0, EvPush, nullptr, SlewFactorPage, 0, 0, nullptr},
        {"source page on GYRO with a turn rate", H, 6, 0, EvPush, [] { AttitudeFormat = 2; },
         TurnBankSourcePage, 1, 0, nullptr},
        {"source page on BANK without", H, 6, 0, EvPush, [] { AttitudeFormat = 1; }, TurnBankSourcePage, 0, 0,
         nullptr},
        {"push on SLIP edits", H, 1, 0, EvPush, nullptr, H, 1, 1, nullptr},
        {"push on G-FORCE edits", H, 11, 0, EvPush, nullptr, H, 11, 1, nullptr},
        {"second push leaves edit mode", H, 3, 1, EvPush, nullptr, H, 3, 0, nullptr},
        {"edit: SLIP toggles", H, 1, 1, EvF2, nullptr, H, 1, 1, [] { return SlipShown == 0; }},
        {"edit: SLIP SEN toggles", H, 3, 1, EvKnobLeft, nullptr, H, 3, 1, [] { return SlipSensHigh == 1; }},
        {"edit: MIN/REV toggles", H, 7, 1, EvKnobRight, nullptr, H, 7, 1, [] { return TwoMinuteTurn == 0; }},
        {"edit: TURN&BANK toggles", H, 8, 1, EvF1, nullptr, H, 8, 1, [] { return TurnBankShown == 0; }},
        {"edit: NUMERIC toggles", H, 9, 1, EvF1, nullptr, H, 9, 1, [] { return NumericShown == 1; }},
        {"edit: ICON toggles", H, 10, 1, EvKnobRight, nullptr, H, 10, 1, [] { return LargeIcon == 0; }},
        {"edit: G-FORCE toggles", H, 11, 1, EvKnobLeft, nullptr, H, 11, 1, [] { return GForceShown == 0; }},
        {"cursor stops at G-FORCE", H, 11, 0, EvKnobRight, nullptr, H, 11, 0,
         [] { return GForceShown == 1; }},
        {"cursor stops at DONE", H, 0, 0, EvF1, nullptr, H, 0, 0, nullptr},
        {"scrolling down", H, 6, 0, EvF2, nullptr, H, 7, 0, nullptr},
    });
}

TEST(MenuEvents, FactorAndSourcePages) {
    const PageRoutine B = BumpFactorPage;
    const PageRoutine S = SlewFactorPage;
    const PageRoutine T = TurnBankSourcePage;
    RunCases({
        {"bump: knob right raises", B, 0, 0, EvKnobRight, nullptr, B, 0, 0,
         [] { return BumpFactorIndex == 1; }},
        {"bump: F1 raises", B, 0, 0, EvF1, nullptr, B, 0, 0, [] { return BumpFactorIndex == 1; }},
        {"bump: HIGHEST stays", B, 0, 0, EvKnobRight, [] { BumpFactorIndex = 4; }, B, 0, 0,
         [] { return BumpFactorIndex == 4; }},
        {"bump: LOWEST stays", B, 0, 0, EvKnobLeft, nullptr, B, 0, 0, [] { return BumpFactorIndex == 0; }},
        {"slew: F2 lowers", S, 0, 0, EvF2, [] { SlewFactorIndex = 3; }, S, 0, 0,
         [] { return SlewFactorIndex == 2; }},
        {"slew: a stray index comes back to HIGHEST", S, 0, 0, EvKnobLeft, [] { SlewFactorIndex = 9; }, S, 0,
         0, [] { return SlewFactorIndex == 4; }},
        {"slew: a stray index sends nothing", S, 0, 0, EvPush, [] { SlewFactorIndex = 9; }, S, 0, 0, nullptr},
        {"bump: unanswered push", B, 0, 0, EvPush, [] { BumpFactorIndex = 2; }, CommsErrorPage, 4, 0,
         [] { return ReturnPage == HorizonSetupPage && BumpFactorIndex == 2; }},
        {"slew: unanswered push", S, 0, 0, EvPush, nullptr, CommsErrorPage, 5, 0,
         [] { return ReturnPage == HorizonSetupPage; }},
        {"source: knob right is GYRO", T, 0, 0, EvKnobRight, nullptr, T, 1, 0, nullptr},
        {"source: F2 is GYRO", T, 0, 0, EvF2, nullptr, T, 1, 0, nullptr},
        {"source: F1 is BANK", T, 1, 0, EvF1, nullptr, T, 0, 0, nullptr},
        {"source: knob left at BANK stays", T, 0, 0, EvKnobLeft, nullptr, T, 0, 0, nullptr},
        {"source: unanswered push", T, 1, 0, EvPush, nullptr, CommsErrorPage, 6, 0,
         [] { return ReturnPage == HorizonSetupPage; }},
    });
}

TEST(MenuEvents, CompassSetupList) {
    const PageRoutine C = CompassSetupPage;
    RunCases({
        {"DONE", C, 0, 0, EvPush, nullptr, MainMenuPage, 3, 0, nullptr},
        {"push on COMPASS edits", C, 1, 0, EvPush, nullptr, C, 1, 1, nullptr},
        {"push on VARIATION edits", C, 5, 0, EvPush, nullptr, C, 5, 1, nullptr},
        {"push on TILT COMP edits", C, 6, 0, EvPush, GroundCompass, C, 6, 1, nullptr},
        {"second push leaves edit mode", C, 6, 1, EvPush, GroundCompass, C, 6, 0, nullptr},
        {"DEV CALIBRATE", C, 7, 0, EvPush, GroundCompass, DevCalConfirmPage, 7, 0, nullptr},
        {"CLEAR DEV CAL", C, 8, 0, EvPush, GroundCompass, ClearDevCalPage, 8, 0, nullptr},
        {"SET ALIGNMENT", C, 9, 0, EvPush, GroundCompass, AlignmentPage, 0, 0, nullptr},
        {"ground: cursor stops at 9", C, 9, 0, EvKnobRight, GroundCompass, C, 9, 0, nullptr},
        {"ground: cursor moves from 6", C, 6, 0, EvF2, GroundCompass, C, 7, 0, nullptr},
        {"in flight: cursor stops at 6", C, 6, 0, EvF2, nullptr, C, 6, 0, nullptr},
        {"in flight: stray cursor comes back", C, 9, 0, EvKnobRight, nullptr, C, 6, 0, nullptr},
        {"in flight: stray cursor opens nothing", C, 8, 0, EvPush, nullptr, C, 8, 0, nullptr},
        {"cursor stops at DONE", C, 0, 0, EvKnobLeft, nullptr, C, 0, 0, nullptr},
        {"START CAL unanswered", C, 6, 0, EvPush, nullptr, CommsErrorPage, 6, 0,
         [] { return CompassCalibrating == 0 && ReturnPage == CompassSetupPage; }},
        {"STOP CAL unanswered", C, 6, 0, EvPush, [] { CompassCalibrating = 1; }, CommsErrorPage, 6, 0,
         [] { return CompassCalibrating == 1 && ReturnPage == CompassSetupPage; }},
    });
}

TEST(MenuEvents, CompassSetupValues) {
    const PageRoutine C = CompassSetupPage;
    RunCases({
        {"COMPASS toggles", C, 1, 1, EvF1, nullptr, C, 1, 1, [] { return CompassShown == 0; }},
        {"TYPE to ground keeps the cursor", C, 2, 1, EvKnobRight, nullptr, C, 2, 1,
         [] { return CompassInFlight == 0; }},
        {"TYPE to in flight", C, 2, 1, EvF2, GroundCompass, C, 2, 1, [] { return CompassInFlight == 1; }},
        {"DISP up from CARD1", C, 3, 1, EvKnobRight, nullptr, C, 3, 1, [] { return CompassStyle == 3; }},
        {"DISP from ROSE up wraps", C, 3, 1, EvKnobRight, [] { CompassStyle = CompassRose; }, C, 3, 1,
         [] { return CompassStyle == 0; }},
        {"DISP from NUMERIC down wraps", C, 3, 1, EvKnobLeft, [] { CompassStyle = CompassNumeric; }, C, 3, 1,
         [] { return CompassStyle == 4; }},
        {"DISP stray value down is ROSE", C, 3, 1, EvF2, [] { CompassStyle = 8; }, C, 3, 1,
         [] { return CompassStyle == 4; }},
        {"HEADING toggles", C, 4, 1, EvF2, nullptr, C, 4, 1, [] { return TrueHeading == 1; }},
    });
}

struct VariationCase {
    i32 from;
    u8 step;
    u8 event;
    i32 to;
};

TEST(MenuEvents, VariationStepsAndWraps) {
    const VariationCase cases[] = {
        {95, 10, EvKnobRight, -99}, {-95, 10, EvKnobLeft, 99}, {99, 1, EvF1, -99},  {98, 1, EvKnobRight, 99},
        {89, 10, EvF1, 99},         {-89, 10, EvF2, -99},      {0, 1, EvF2, -1},    {-99, 1, EvKnobLeft, 99},
        {-99, 1, EvKnobRight, -98}, {0, 10, EvKnobRight, 10},  {90, 10, EvF1, -99}, {-90, 10, EvF2, 99},
    };
    for (const VariationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " step " << int(c.step) << " event " << int(c.event));
        test::FreshHost();
        ResetSettings();
        Variation = c.from;
        VariationStep = c.step;
        Cursor = 5;
        EditMode = 1;
        PendingEvent = c.event;
        CompassSetupPage();
        EXPECT_EQ(Variation, c.to);
    }
}

TEST(MenuEvents, SensorDataAndCalibrationQuestions) {
    const PageRoutine D = SensorDataPage;
    const PageRoutine Q = DevCalConfirmPage;
    const PageRoutine T = DevCalTurnPage;
    const PageRoutine X = ClearDevCalPage;
    RunCases({
        {"data: DONE goes back to the turn page", D, 0, 0, EvPush, nullptr, T, 6, 0, nullptr},
        {"data: push on a value does nothing", D, 4, 0, EvPush, nullptr, D, 4, 0, nullptr},
        {"data: cursor stops at 9", D, 9, 0, EvF2, nullptr, D, 9, 0, nullptr},
        {"data: knob right goes down", D, 3, 0, EvKnobRight, nullptr, D, 4, 0, nullptr},
        {"data: F1 goes up", D, 3, 0, EvF1, nullptr, D, 2, 0, nullptr},
        {"data: cursor stops at 0", D, 0, 0, EvKnobLeft, nullptr, D, 0, 0, nullptr},
        {"question: push does nothing", Q, 7, 0, EvPush, nullptr, Q, 7, 0, nullptr},
        {"question: knob does nothing", Q, 7, 0, EvKnobRight, nullptr, Q, 7, 0, nullptr},
        {"question: CANCEL", Q, 7, 0, EvF2, nullptr, CompassSetupPage, 7, 0, nullptr},
        {"question: OK unanswered", Q, 7, 0, EvF1, nullptr, CommsErrorPage, 7, 0,
         [] { return ReturnPage == CompassSetupPage; }},
        {"turn: SENSOR DATA", T, 7, 0, EvF1, nullptr, D, 0, 0, nullptr},
        {"turn: knob does nothing", T, 7, 0, EvKnobLeft, nullptr, T, 7, 0, nullptr},
        {"turn: DONE unanswered", T, 7, 0, EvF2, nullptr, CommsErrorPage, 7, 0,
         [] { return ReturnPage == CompassSetupPage; }},
        {"turn: push unanswered", T, 6, 0, EvPush, nullptr, CommsErrorPage, 6, 0,
         [] { return ReturnPage == CompassSetupPage; }},
        {"clear: push cancels", X, 8, 0, EvPush, nullptr, CompassSetupPage, 8, 0, nullptr},
        {"clear: CANCEL", X, 8, 0, EvF2, nullptr, CompassSetupPage, 8, 0, nullptr},
        {"clear: knob does nothing", X, 8, 0, EvKnobRight, nullptr, X, 8, 0, nullptr},
        {"clear: OK unanswered", X, 8, 0, EvF1, nullptr, CommsErrorPage, 8, 0,
         [] { return ReturnPage == CompassSetupPage; }},
    });
}

TEST(MenuEvents, Alignment) {
    const PageRoutine A = AlignmentPage;
    RunCases({
        {"DONE", A, 0, 0, EvPush, nullptr, CompassSetupPage, 9, 0, nullptr},
        {"cursor stops at CLR ALIGNMENT", A, 5, 0, EvKnobRight, nullptr, A, 5, 0, nullptr},
        {"F2 goes down", A, 1, 0, EvF2, nullptr, A, 2, 0, nullptr},
        {"knob left goes up", A, 1, 0, EvKnobLeft, nullptr, A, 0, 0, nullptr},
        {"SET EAST unanswered keeps the row", A, 3, 0, EvPush, nullptr, CommsErrorPage, 3, 0,
         [] { return ReturnPage == AlignmentPage; }},
    });
}

} // namespace
} // namespace zeph
