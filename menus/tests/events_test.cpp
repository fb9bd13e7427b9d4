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

// Where the menus stand: the page, its cursor, and edit mode (0: off).
struct MenuPlace {
    // The page function itself serves as the page's identity: RunCase stores it in CurrentPage,
    // calls through it, and compares the pointer afterwards to see where the menus went.
    PageRoutine page;
    // A row number on the list pages, but the choice itself on TurnBankSourcePage, where 0 is BANK
    // and 1 is GYRO.
    u8 cursor;
    // Left out of most braces, so a case written {M, 2} demands on its "to" side that edit mode is
    // off, not merely that nobody cares about it.
    u8 editMode = 0;
};

// One row of a test table. The cases fill it with designated initializers, which C++ accepts only
// in declaration order, so moving a field here means reordering the cases that name it. Fields a
// case leaves out take the defaults below.
struct EventCase {
    const char* name;
    MenuPlace from;
    // A raw number and not limited to the named events: the main menu table passes 9 to show that
    // an event the page does not know is still consumed.
    u8 event;
    // A plain function pointer, so a lambda given here cannot capture anything; it works on the
    // global state only. Null means the state set up by RunCase is enough.
    void (*prepare)() = nullptr; // more state before the frame
    // The place after a single call of the "from" page. The page moved to has not run yet, so its
    // cursor here is the one the page being left chose or kept.
    MenuPlace to;
    // Also a plain function pointer, called after the page has run. It reads the globals a place
    // does not cover, such as a setting's new value or ReturnPage.
    bool (*holds)() = nullptr; // what else must hold afterwards
};

// One frame of the page with one event, from program-start state with the
// power-on settings. The sensor never answers, so a command ends in COMMS
// ERROR.
void RunCase(const EventCase& c) {
    // Adds the case's name to each failure below, since the line number alone is the same for the
    // whole table.
    SCOPED_TRACE(c.name);
    auto& host = test::FreshHost();
    // A sensor command must run through to COMMS ERROR within the one page call below, and nothing
    // else in this function advances the time. Ticking the timer from the host's callback lets it
    // pass while the page is still running.
    host.onEvents = [](int) { TimerTick(); };
    // The expected values in the tables count from these power-on settings: contrast 37, backlight
    // on and compass type in flight, among others. Changing a default breaks the cases that step
    // or toggle from it.
    ResetSettings();
    CurrentPage = c.from.page;
    Cursor = c.from.cursor;
    EditMode = c.from.editMode;
    // Comes after the reset and the starting place, so what a case prepares overrides both; done
    // earlier, the defaults could replace it.
    if (c.prepare != nullptr) c.prepare();
    PendingEvent = c.event;
    // Calls through the global pointer, which the page may change while it runs. The checks below
    // therefore see the next page's address, although that page has not been drawn or given an
    // event.
    CurrentPage();
    EXPECT_EQ(PendingEvent, EvNone) << "the event is consumed";
    EXPECT_EQ(CurrentPage, c.to.page);
    EXPECT_EQ(Cursor, c.to.cursor);
    // Checked in each case, so leaving a page with edit mode still on shows up even in a case that
    // is about something else.
    EXPECT_EQ(EditMode, c.to.editMode);
    if (c.holds != nullptr) {
        EXPECT_TRUE(c.holds());
    }
}

// The checks in RunCase do not abort, so one failing case does not hide those after it. Each case
// starts from a fresh host and reset settings, and the order of a table carries no meaning.
void RunCases(const std::vector<EventCase>& cases) {
    for (const EventCase& c : cases)
        RunCase(c);
}

// The power-on type is in flight, so a compass case without this preparation sees the shorter
// list. The type also decides what row 6 is: TILT COMP on the ground, START CAL or STOP CAL in
// flight.
void GroundCompass() {
    CompassInFlight = 0;
}

// The entries are 0 to 3 and the cursor stops at both ends without wrapping. A stray cursor of 9
// is harmless to push on, and a turn to the right brings it to 3 instead of 10. Two cases start
// with edit mode on to show that opening an entry switches it off.
TEST(MenuEvents, MainMenu) {
    const PageRoutine M = MainMenuPage;
    RunCases({
        {.name = "last entry, knob right stops", .from = {M, 3}, .event = EvKnobRight, .to = {M, 3}},
        {.name = "last entry, F2 stops", .from = {M, 3}, .event = EvF2, .to = {M, 3}},
        {.name = "first entry, knob left stops", .from = {M, 0}, .event = EvKnobLeft, .to = {M, 0}},
        {.name = "first entry, F1 stops", .from = {M, 0}, .event = EvF1, .to = {M, 0}},
        {.name = "knob right goes down", .from = {M, 1}, .event = EvKnobRight, .to = {M, 2}},
        {.name = "F1 goes up", .from = {M, 2}, .event = EvF1, .to = {M, 1}},
        {.name = "EXIT MENU", .from = {M, 0, 1}, .event = EvPush, .to = {MainDisplayPage, 0}},
        {.name = "DISPLAY SETUP", .from = {M, 1, 1}, .event = EvPush, .to = {DisplaySetupPage, 0}},
        {.name = "HORIZON SETUP", .from = {M, 2}, .event = EvPush, .to = {HorizonSetupPage, 0}},
        {.name = "COMPASS SETUP", .from = {M, 3}, .event = EvPush, .to = {CompassSetupPage, 0}},
        {.name = "a cursor past the entries opens nothing", .from = {M, 9}, .event = EvPush, .to = {M, 9}},
        {.name = "and a turn brings it back", .from = {M, 9}, .event = EvKnobRight, .to = {M, 3}},
        {.name = "an unknown event is consumed", .from = {M, 2}, .event = 9, .to = {M, 2}},
    });
}

// A message leaves cursor and edit mode alone because the page that raised it has already set the
// row to return to. For example, an unanswered push on the bump page sets cursor 4 and ReturnPage
// to the horizon list, so leaving the message lands on BUMP FACTOR.
TEST(MenuEvents, MessagePagesReturnOnAnyEventAndKeepTheCursor) {
    for (PageRoutine message : {DonePage, CommsErrorPage}) {
        // Unlike the lists, where a push and a turn differ, each of the five events has the same
        // effect here. Edit mode starts at 1 so that a page clearing it would be noticed.
        for (u8 event : {EvPush, EvKnobRight, EvKnobLeft, EvF1, EvF2}) {
            RunCase({.name = "message",
                     .from = {message, 5, 1},
                     .event = event,
                     .prepare = [] { ReturnPage = HorizonSetupPage; },
                     .to = {HorizonSetupPage, 5, 1}});
        }
        // Reached with no page to go back to, a message goes home.
        RunCase(
            {.name = "no return page", .from = {message, 5}, .event = EvPush, .to = {MainDisplayPage, 5}});
        // A page runs once a frame, mostly with nothing pending, so without this rule the message
        // would vanish on the first frame after it appeared.
        RunCase({.name = "no event, no move",
                 .from = {message, 5},
                 .event = EvNone,
                 .prepare = [] { ReturnPage = HorizonSetupPage; },
                 .to = {message, 5}});
    }
}

// DONE returns to main menu row 1, the entry that opened this page. In edit mode the direction of
// a turn does not matter: knob right takes the backlight from 1 to 0, F1 from 0 to 1. A stray 7
// becomes 1, which rules out a plain logical not (0) or a flipped low bit (6).
TEST(MenuEvents, DisplaySetup) {
    const PageRoutine D = DisplaySetupPage;
    RunCases({
        {.name = "DONE", .from = {D, 0}, .event = EvPush, .to = {MainMenuPage, 1}},
        {.name = "ADJ CONTRAST", .from = {D, 1}, .event = EvPush, .to = {ContrastPage, 0}},
        {.name = "push on BACKLIGHT edits", .from = {D, 2}, .event = EvPush, .to = {D, 2, 1}},
        {.name = "second push leaves edit mode",
         .from = {D, 2, 1},
         .event = EvPush,
         .to = {D, 2},
         .holds = [] { return Backlight == 1; }},
        {.name = "cursor stops at BACKLIGHT",
         .from = {D, 2},
         .event = EvKnobRight,
         .to = {D, 2},
         .holds = [] { return Backlight == 1; }},
        {.name = "F2 goes down", .from = {D, 0}, .event = EvF2, .to = {D, 1}},
        {.name = "edit: knob right switches off",
         .from = {D, 2, 1},
         .event = EvKnobRight,
         .to = {D, 2, 1},
         .holds = [] { return Backlight == 0; }},
        {.name = "edit: F1 switches on",
         .from = {D, 2, 1},
         .event = EvF1,
         .prepare = [] { Backlight = 0; },
         .to = {D, 2, 1},
         .holds = [] { return Backlight == 1; }},
        {.name = "edit: the cursor stays",
         .from = {D, 2, 1},
         .event = EvKnobLeft,
         .to = {D, 2, 1},
         .holds = [] { return Backlight == 0; }},
        {.name = "a stray value switches on",
         .from = {D, 2, 1},
         .event = EvF2,
         .prepare = [] { Backlight = 7; },
         .to = {D, 2, 1},
         .holds = [] { return Backlight == 1; }},
    });
}

// Here knob right raises the value together with F1, while in a list knob right goes down together
// with F2. Steps are counted from the default 37. The value stays within 0 to 57, and a stray 200
// turned down comes back to 57, not 199. Turns work without edit mode, which stays 0 throughout.
TEST(MenuEvents, Contrast) {
    const PageRoutine C = ContrastPage;
    RunCases({
        {.name = "knob right raises",
         .from = {C, 0},
         .event = EvKnobRight,
         .to = {C, 0},
         .holds = [] { return Contrast == 38; }},
        {.name = "F1 raises",
         .from = {C, 0},
         .event = EvF1,
         .to = {C, 0},
         .holds = [] { return Contrast == 38; }},
        {.name = "F2 lowers",
         .from = {C, 0},
         .event = EvF2,
         .to = {C, 0},
         .holds = [] { return Contrast == 36; }},
        {.name = "stops at 57",
         .from = {C, 0},
         .event = EvKnobRight,
         .prepare = [] { Contrast = 57; },
         .to = {C, 0},
         .holds = [] { return Contrast == 57; }},
        {.name = "stops at 0",
         .from = {C, 0},
         .event = EvKnobLeft,
         .prepare = [] { Contrast = 0; },
         .to = {C, 0},
         .holds = [] { return Contrast == 0; }},
        {.name = "a stray value comes back to 57",
         .from = {C, 0},
         .event = EvKnobLeft,
         .prepare = [] { Contrast = 200; },
         .to = {C, 0},
         .holds = [] { return Contrast == 57; }},
        {.name = "push returns on ADJ CONTRAST",
         .from = {C, 0},
         .event = EvPush,
         .to = {DisplaySetupPage, 1},
         .holds = [] { return Contrast == 37; }},
    });
}

// The list has rows 0 to 11, and going from 6 to 7 is the first step that scrolls it. Rows 1, 3
// and 7 to 11 are settings that a push opens for editing; the others act or open a page at once.
// The toggle cases expect the opposite of the power-on value, for instance slip shown from 1 to 0
// but slip sensitivity from 0 to 1.
TEST(MenuEvents, HorizonSetup) {
    const PageRoutine H = HorizonSetupPage;
    RunCases({
        {.name = "DONE", .from = {H, 0}, .event = EvPush, .to = {MainMenuPage, 2}},
        {.name = "SLIP ZERO with attitude data",
         .from = {H, 2},
         .event = EvPush,
         .prepare =
             [] {
                 // Without this flag the same push must leave SlipZero at 0 and stay on the list,
                 // as the next case shows.
                 AttitudeValid = 1;
                 // Differs from the default 0 so that a copy can be told from no change, and is
                 // negative so that a lost sign would show.
                 Slip = -7;
             },
         .to = {DonePage, 2},
         .holds = [] { return SlipZero == -7 && ReturnPage == HorizonSetupPage; }},
        {.name = "SLIP ZERO without attitude data",
         .from = {H, 2},
         .event = EvPush,
         .prepare = [] { Slip = -7; },
         .to = {H, 2},
         .holds = [] { return SlipZero == 0; }},
        {.name = "BUMP FACTOR", .from = {H, 4}, .event = EvPush, .to = {BumpFactorPage, 0}},
        {.name = "SLEW FACTOR", .from = {H, 5}, .event = EvPush, .to = {SlewFactorPage, 0}},
        {.name = "source page on GYRO with a turn rate",
         .from = {H, 6},
         .event = EvPush,
         .prepare = [] { AttitudeFormat = 2; },
         .to = {TurnBankSourcePage, 1}},
        {.name = "source page on BANK without",
         .from = {H, 6},
         .event = EvPush,
         .prepare = [] { AttitudeFormat = 1; },
         .to = {TurnBankSourcePage, 0}},
        {.name = "push on SLIP edits", .from = {H, 1}, .event = EvPush, .to = {H, 1, 1}},
        {.name = "push on G-FORCE edits", .from = {H, 11}, .event = EvPush, .to = {H, 11, 1}},
        {.name = "second push leaves edit mode", .from = {H, 3, 1}, .event = EvPush, .to = {H, 3}},
        {.name = "edit: SLIP toggles",
         .from = {H, 1, 1},
         .event = EvF2,
         .to = {H, 1, 1},
         .holds = [] { return SlipShown == 0; }},
        {.name = "edit: SLIP SEN toggles",
         .from = {H, 3, 1},
         .event = EvKnobLeft,
         .to = {H, 3, 1},
         .holds = [] { return SlipSensHigh == 1; }},
        {.name = "edit: MIN/REV toggles",
         .from = {H, 7, 1},
         .event = EvKnobRight,
         .to = {H, 7, 1},
         .holds = [] { return TwoMinuteTurn == 0; }},
        {.name = "edit: TURN&BANK toggles",
         .from = {H, 8, 1},
         .event = EvF1,
         .to = {H, 8, 1},
         .holds = [] { return TurnBankShown == 0; }},
        {.name = "edit: NUMERIC toggles",
         .from = {H, 9, 1},
         .event = EvF1,
         .to = {H, 9, 1},
         .holds = [] { return NumericShown == 1; }},
        {.name = "edit: ICON toggles",
         .from = {H, 10, 1},
         .event = EvKnobRight,
         .to = {H, 10, 1},
         .holds = [] { return LargeIcon == 0; }},
        {.name = "edit: G-FORCE toggles",
         .from = {H, 11, 1},
         .event = EvKnobLeft,
         .to = {H, 11, 1},
         .holds = [] { return GForceShown == 0; }},
        {.name = "cursor stops at G-FORCE",
         .from = {H, 11},
         .event = EvKnobRight,
         .to = {H, 11},
         .holds = [] { return GForceShown == 1; }},
        {.name = "cursor stops at DONE", .from = {H, 0}, .event = EvF1, .to = {H, 0}},
        {.name = "scrolling down", .from = {H, 6}, .event = EvF2, .to = {H, 7}},
    });
}

// The factor pages keep their choice in an index from 0 (LOWEST) to 4 (HIGHEST), while the source
// page keeps it in the cursor. An unanswered push sets the cursor to the row of the horizon list
// that opened the page: 4, 5 or 6. A stray index of 9 must not be sent; turned down, it becomes 4
// and not 8.
TEST(MenuEvents, FactorAndSourcePages) {
    const PageRoutine B = BumpFactorPage;
    const PageRoutine S = SlewFactorPage;
    const PageRoutine T = TurnBankSourcePage;
    RunCases({
        {.name = "bump: knob right raises",
         .from = {B, 0},
         .event = EvKnobRight,
         .to = {B, 0},
         .holds = [] { return BumpFactorIndex == 1; }},
        {.name = "bump: F1 raises",
         .from = {B, 0},
         .event = EvF1,
         .to = {B, 0},
         .holds = [] { return BumpFactorIndex == 1; }},
        {.name = "bump: HIGHEST stays",
         .from = {B, 0},
         .event = EvKnobRight,
         .prepare = [] { BumpFactorIndex = 4; },
         .to = {B, 0},
         .holds = [] { return BumpFactorIndex == 4; }},
        {.name = "bump: LOWEST stays",
         .from = {B, 0},
         .event = EvKnobLeft,
         .to = {B, 0},
         .holds = [] { return BumpFactorIndex == 0; }},
        {.name = "slew: F2 lowers",
         .from = {S, 0},
         .event = EvF2,
         .prepare = [] { SlewFactorIndex = 3; },
         .to = {S, 0},
         .holds = [] { return SlewFactorIndex == 2; }},
        {.name = "slew: a stray index comes back to HIGHEST",
         .from = {S, 0},
         .event = EvKnobLeft,
         .prepare = [] { SlewFactorIndex = 9; },
         .to = {S, 0},
         .holds = [] { return SlewFactorIndex == 4; }},
        {.name = "slew: a stray index sends nothing",
         .from = {S, 0},
         .event = EvPush,
         .prepare = [] { SlewFactorIndex = 9; },
         .to = {S, 0}},
        {.name = "bump: unanswered push",
         .from = {B, 0},
         .event = EvPush,
         .prepare = [] { BumpFactorIndex = 2; },
         .to = {CommsErrorPage, 4},
         .holds = [] { return ReturnPage == HorizonSetupPage && BumpFactorIndex == 2; }},
        {.name = "slew: unanswered push",
         .from = {S, 0},
         .event = EvPush,
         .to = {CommsErrorPage, 5},
         .holds = [] { return ReturnPage == HorizonSetupPage; }},
        {.name = "source: knob right is GYRO", .from = {T, 0}, .event = EvKnobRight, .to = {T, 1}},
        {.name = "source: F2 is GYRO", .from = {T, 0}, .event = EvF2, .to = {T, 1}},
        {.name = "source: F1 is BANK", .from = {T, 1}, .event = EvF1, .to = {T, 0}},
        {.name = "source: knob left at BANK stays", .from = {T, 0}, .event = EvKnobLeft, .to = {T, 0}},
        {.name = "source: unanswered push",
         .from = {T, 1},
         .event = EvPush,
         .to = {CommsErrorPage, 6},
         .holds = [] { return ReturnPage == HorizonSetupPage; }},
    });
}

// On the ground the list ends at row 9, in flight at row 6. A cursor left at 9 by the longer list
// moves to 6 on a turn, and a push on hidden row 8 opens nothing. When the sensor does not answer,
// CompassCalibrating keeps its old value, so the row still offers the command that failed.
TEST(MenuEvents, CompassSetupList) {
    const PageRoutine C = CompassSetupPage;
    RunCases({
        {.name = "DONE", .from = {C, 0}, .event = EvPush, .to = {MainMenuPage, 3}},
        {.name = "push on COMPASS edits", .from = {C, 1}, .event = EvPush, .to = {C, 1, 1}},
        {.name = "push on VARIATION edits", .from = {C, 5}, .event = EvPush, .to = {C, 5, 1}},
        {.name = "push on TILT COMP edits",
         .from = {C, 6},
         .event = EvPush,
         .prepare = GroundCompass,
         .to = {C, 6, 1}},
        {.name = "second push leaves edit mode",
         .from = {C, 6, 1},
         .event = EvPush,
         .prepare = GroundCompass,
         .to = {C, 6}},
        {.name = "DEV CALIBRATE",
         .from = {C, 7},
         .event = EvPush,
         .prepare = GroundCompass,
         .to = {DevCalConfirmPage, 7}},
        {.name = "CLEAR DEV CAL",
         .from = {C, 8},
         .event = EvPush,
         .prepare = GroundCompass,
         .to = {ClearDevCalPage, 8}},
        {.name = "SET ALIGNMENT",
         .from = {C, 9},
         .event = EvPush,
         .prepare = GroundCompass,
         .to = {AlignmentPage, 0}},
        {.name = "ground: cursor stops at 9",
         .from = {C, 9},
         .event = EvKnobRight,
         .prepare = GroundCompass,
         .to = {C, 9}},
        {.name = "ground: cursor moves from 6",
         .from = {C, 6},
         .event = EvF2,
         .prepare = GroundCompass,
         .to = {C, 7}},
        {.name = "in flight: cursor stops at 6", .from = {C, 6}, .event = EvF2, .to = {C, 6}},
        {.name = "in flight: stray cursor comes back", .from = {C, 9}, .event = EvKnobRight, .to = {C, 6}},
        {.name = "in flight: stray cursor opens nothing", .from = {C, 8}, .event = EvPush, .to = {C, 8}},
        {.name = "cursor stops at DONE", .from = {C, 0}, .event = EvKnobLeft, .to = {C, 0}},
        {.name = "START CAL unanswered",
         .from = {C, 6},
         .event = EvPush,
         .to = {CommsErrorPage, 6},
         .holds = [] { return CompassCalibrating == 0 && ReturnPage == CompassSetupPage; }},
        {.name = "STOP CAL unanswered",
         .from = {C, 6},
         .event = EvPush,
         .prepare = [] { CompassCalibrating = 1; },
         .to = {CommsErrorPage, 6},
         .holds = [] { return CompassCalibrating == 1 && ReturnPage == CompassSetupPage; }},
    });
}

// The display style runs from 0 (NUMERIC) to 4 (ROSE) and wraps at both ends, unlike the contrast
// and the factors, which stop. A stray 8 turned down becomes 4, not 7. Changing the type leaves
// the cursor on row 2, which exists in both the long and the short list.
TEST(MenuEvents, CompassSetupValues) {
    const PageRoutine C = CompassSetupPage;
    RunCases({
        {.name = "COMPASS toggles",
         .from = {C, 1, 1},
         .event = EvF1,
         .to = {C, 1, 1},
         .holds = [] { return CompassShown == 0; }},
        {.name = "TYPE to ground keeps the cursor",
         .from = {C, 2, 1},
         .event = EvKnobRight,
         .to = {C, 2, 1},
         .holds = [] { return CompassInFlight == 0; }},
        {.name = "TYPE to in flight",
         .from = {C, 2, 1},
         .event = EvF2,
         .prepare = GroundCompass,
         .to = {C, 2, 1},
         .holds = [] { return CompassInFlight == 1; }},
        {.name = "DISP up from CARD1",
         .from = {C, 3, 1},
         .event = EvKnobRight,
         .to = {C, 3, 1},
         .holds = [] { return CompassStyle == 3; }},
        {.name = "DISP from ROSE up wraps",
         .from = {C, 3, 1},
         .event = EvKnobRight,
         .prepare = [] { CompassStyle = CompassRose; },
         .to = {C, 3, 1},
         .holds = [] { return CompassStyle == 0; }},
        {.name = "DISP from NUMERIC down wraps",
         .from = {C, 3, 1},
         .event = EvKnobLeft,
         .prepare = [] { CompassStyle = CompassNumeric; },
         .to = {C, 3, 1},
         .holds = [] { return CompassStyle == 4; }},
        {.name = "DISP stray value down is ROSE",
         .from = {C, 3, 1},
         .event = EvF2,
         .prepare = [] { CompassStyle = 8; },
         .to = {C, 3, 1},
         .holds = [] { return CompassStyle == 4; }},
        {.name = "HEADING toggles",
         .from = {C, 4, 1},
         .event = EvF2,
         .to = {C, 4, 1},
         .holds = [] { return TrueHeading == 1; }},
    });
}

// One turn of the VARIATION row, with the step size as part of the starting state.
struct VariationCase {
    i32 from;
    // Either 1 or 10 in the table below.
    u8 step;
    u8 event;
    i32 to;
};

// The range is -99 to 99, and a step past one end lands exactly on the other, with the excess
// dropped. From 95, a step of 10 gives 105 and so -99, not the -94 of a true modular wrap. From 89
// it gives 99, which is still in range and stays; from 90 it gives 100 and wraps.
TEST(MenuEvents, VariationStepsAndWraps) {
    const VariationCase cases[] = {
        {95, 10, EvKnobRight, -99}, {-95, 10, EvKnobLeft, 99}, {99, 1, EvF1, -99},  {98, 1, EvKnobRight, 99},
        {89, 10, EvF1, 99},         {-89, 10, EvF2, -99},      {0, 1, EvF2, -1},    {-99, 1, EvKnobLeft, 99},
        {-99, 1, EvKnobRight, -98}, {0, 10, EvKnobRight, 10},  {90, 10, EvF1, -99}, {-90, 10, EvF2, 99},
    };
    for (const VariationCase& c : cases) {
        // The casts make the step and the event print as numbers; a u8 would be written as a
        // character.
        SCOPED_TRACE(testing::Message() << c.from << " step " << int(c.step) << " event " << int(c.event));
        // The state is set up here and not through RunCase, whose prepare function cannot capture
        // the values of this loop's case.
        test::FreshHost();
        // The case's own values go in after the reset, so no default can replace them.
        ResetSettings();
        Variation = c.from;
        VariationStep = c.step;
        // Row 5 is VARIATION. With edit mode off the same events would move the cursor away from
        // it and leave the value alone.
        Cursor = 5;
        EditMode = 1;
        PendingEvent = c.event;
        // Called directly, so CurrentPage plays no part and only the value is checked.
        CompassSetupPage();
        EXPECT_EQ(Variation, c.to);
    }
}

// Only F1 confirms the two questions. A push is ignored on the calibration question and cancels
// the clearing one, so a stray push cannot start either command. On the turn page, though, both
// push and F2 send one. A failed command there keeps the cursor as it was, 7 or 6, and returns to
// the compass list.
TEST(MenuEvents, SensorDataAndCalibrationQuestions) {
    const PageRoutine D = SensorDataPage;
    const PageRoutine Q = DevCalConfirmPage;
    const PageRoutine T = DevCalTurnPage;
    const PageRoutine X = ClearDevCalPage;
    // Of the ten sensor data rows only row 0 reacts to a push; the others just show values and can
    // be scrolled.
    RunCases({
        {.name = "data: DONE goes back to the turn page", .from = {D, 0}, .event = EvPush, .to = {T, 6}},
        {.name = "data: push on a value does nothing", .from = {D, 4}, .event = EvPush, .to = {D, 4}},
        {.name = "data: cursor stops at 9", .from = {D, 9}, .event = EvF2, .to = {D, 9}},
        {.name = "data: knob right goes down", .from = {D, 3}, .event = EvKnobRight, .to = {D, 4}},
        {.name = "data: F1 goes up", .from = {D, 3}, .event = EvF1, .to = {D, 2}},
        {.name = "data: cursor stops at 0", .from = {D, 0}, .event = EvKnobLeft, .to = {D, 0}},
        {.name = "question: push does nothing", .from = {Q, 7}, .event = EvPush, .to = {Q, 7}},
        {.name = "question: knob does nothing", .from = {Q, 7}, .event = EvKnobRight, .to = {Q, 7}},
        {.name = "question: CANCEL", .from = {Q, 7}, .event = EvF2, .to = {CompassSetupPage, 7}},
        {.name = "question: OK unanswered",
         .from = {Q, 7},
         .event = EvF1,
         .to = {CommsErrorPage, 7},
         .holds = [] { return ReturnPage == CompassSetupPage; }},
        {.name = "turn: SENSOR DATA", .from = {T, 7}, .event = EvF1, .to = {D, 0}},
        {.name = "turn: knob does nothing", .from = {T, 7}, .event = EvKnobLeft, .to = {T, 7}},
        {.name = "turn: DONE unanswered",
         .from = {T, 7},
         .event = EvF2,
         .to = {CommsErrorPage, 7},
         .holds = [] { return ReturnPage == CompassSetupPage; }},
        {.name = "turn: push unanswered",
         .from = {T, 6},
         .event = EvPush,
         .to = {CommsErrorPage, 6},
         .holds = [] { return ReturnPage == CompassSetupPage; }},
        {.name = "clear: push cancels", .from = {X, 8}, .event = EvPush, .to = {CompassSetupPage, 8}},
        {.name = "clear: CANCEL", .from = {X, 8}, .event = EvF2, .to = {CompassSetupPage, 8}},
        {.name = "clear: knob does nothing", .from = {X, 8}, .event = EvKnobRight, .to = {X, 8}},
        {.name = "clear: OK unanswered",
         .from = {X, 8},
         .event = EvF1,
         .to = {CommsErrorPage, 8},
         .holds = [] { return ReturnPage == CompassSetupPage; }},
    });
}

// Rows run from 0 to 5. DONE goes back to row 9 of the compass list, SET ALIGNMENT. A failed
// command returns to this page and not to the compass list, with the cursor still on its row, so
// SET EAST can be tried again with one more push after the message.
TEST(MenuEvents, Alignment) {
    const PageRoutine A = AlignmentPage;
    RunCases({
        {.name = "DONE", .from = {A, 0}, .event = EvPush, .to = {CompassSetupPage, 9}},
        {.name = "cursor stops at CLR ALIGNMENT", .from = {A, 5}, .event = EvKnobRight, .to = {A, 5}},
        {.name = "F2 goes down", .from = {A, 1}, .event = EvF2, .to = {A, 2}},
        {.name = "knob left goes up", .from = {A, 1}, .event = EvKnobLeft, .to = {A, 0}},
        {.name = "SET EAST unanswered keeps the row",
         .from = {A, 3},
         .event = EvPush,
         .to = {CommsErrorPage, 3},
         .holds = [] { return ReturnPage == AlignmentPage; }},
    });
}

} // namespace
} // namespace zeph
