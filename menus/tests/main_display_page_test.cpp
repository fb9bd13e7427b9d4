/*
 * Puts the main display page through its events and checks the globals, pixels and sent bytes that
 * result. A test starts from DisplayFixture, sets state, writes PendingEvent and calls
 * MainDisplayPage directly, with no run loop around it. Drawing is compared by region with a
 * Picture drawn alone from the same primitives. The RangeClear tests hang a callback on the host
 * instead, because the page stays inside that one call while it waits: the callback supplies the
 * timer ticks, the answer, the keys or the closing window.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/state.h"
#include "displays/tests/test_util.h"
#include "lcd/framebuffer.h"
#include "lcd/shapes.h"
#include "lcd/text.h"
#include "link/commands.h"
#include "link/framing.h"
#include "menus/main_display_page.h"
#include "menus/menu.h"
#include "menus/pages.h"
#include "unit/run_loop.h"

namespace zeph {
namespace {

using test::DrawnAlone;
using test::Picture;
using test::RegionDifference;
using test::Snapshot;

TEST(MainDisplayPage, NoDataScreensNameTheMissingSensor) {
    struct Case {
        u8 display, attitude, compass;
        const char* source;
    };
    // Each row takes away only the sensor its display needs and leaves the other valid. A page
    // that looked at the wrong flag would draw no message: {1, 1, 0} has attitude data and must
    // still say FROM COMPASS.
    const Case cases[] = {
        {0, 0, 1, "FROM ATTITUDE"},
        {1, 1, 0, "FROM COMPASS"},
        {2, 0, 1, "FROM ATTITUDE"},
    };
    for (const Case& c : cases) {
        test::DisplayFixture();
        MainDisplay = c.display;
        AttitudeValid = c.attitude;
        CompassValid = c.compass;
        MainDisplayPage();
        const Picture want = DrawnAlone([&] {
            DrawTextCentered(57, 5, "NO DATA", 1, PixelSet, 0);
            DrawTextCentered(57, 25, c.source, 1, PixelSet, 0);
            DrawTextCentered(57, 45, "SENSOR", 1, PixelSet, 0);
        });
        EXPECT_EQ(RegionDifference(Snapshot(), want, 0, 0, 113, 63), "") << c.source;
    }
}

TEST(CalibrationBox, OverTheTapeOrLowerAndItsTexts) {
    struct Case {
        u8 display;
        i32 count, fit;
        u8 top;
        const char *countText, *fitText;
    };
    // Only display 1 has the box at the top edge; the other two have it at 18. The last row pins
    // how negatives print: the count is signed, but the fit is split as an unsigned number, so -1
    // becomes 4294967295 tenths, shown as 429496729.5%.
    const Case cases[] = {
        {1, 0, 0, 0, "COUNT: 0", "FIT: 0.0%"},
        {0, 12, 975, 18, "COUNT: 12", "FIT: 97.5%"},
        {2, -3, -1, 18, "COUNT: -3", "FIT: 429496729.5%"},
    };
    for (const Case& c : cases) {
        test::DisplayFixture();
        MainDisplay = c.display;
        // With both sensors missing, all three displays draw a NO DATA screen, which gives the
        // last check something outside the box to find.
        AttitudeValid = 0;
        CompassValid = 0;
        CalCount = c.count;
        CalFitTenths = c.fit;
        CompassCalibrating = 1;
        MainDisplayPage();
        const Picture got = Snapshot();
        const Picture want = DrawnAlone([&] {
            LcdFrame(12, c.top, 102, static_cast<u8>(c.top + 20), PixelSet);
            DrawText(18, static_cast<u8>(c.top + 2), c.countText, 0, PixelToggle, 0);
            DrawText(18, static_cast<u8>(c.top + 12), c.fitText, 0, PixelToggle, 0);
        });
        EXPECT_EQ(RegionDifference(got, want, 12, c.top, 102, c.top + 20), "") << c.fitText;
        EXPECT_FALSE(RegionDifference(got, want, 0, 0, 113, 63).empty()); // the NO DATA screen around it
    }
}

TEST(MainDisplayPage, KnobStepsThroughTheThreeDisplays) {
    struct Case {
        u8 event, from, to;
    };
    // Both wraps are covered beside a plain step: right from 2 gives 0, and left from 0 gives 2,
    // where a bare decrement of a u8 would give 255.
    for (const Case& c :
         {Case{EvKnobRight, 0, 1}, Case{EvKnobRight, 2, 0}, Case{EvKnobLeft, 0, 2}, Case{EvKnobLeft, 1, 0}}) {
        test::DisplayFixture();
        MainDisplay = c.from;
        PendingEvent = c.event;
        MainDisplayPage();
        EXPECT_EQ(MainDisplay, c.to);
        EXPECT_EQ(PendingEvent, EvNone);
    }
}

TEST(MainDisplayPage, PushOpensTheMainMenuOrTheRunningCalibration) {
    test::DisplayFixture();
    CurrentPage = MainDisplayPage;
    // Values left over from another page, set so that the reset on opening the menu can be seen.
    Cursor = 4;
    EditMode = 1;
    PendingEvent = EvPush;
    MainDisplayPage();
    EXPECT_EQ(CurrentPage, &MainMenuPage);
    EXPECT_EQ(Cursor, 0);
    EXPECT_EQ(EditMode, 0);

    test::DisplayFixture();
    CompassCalibrating = 1;
    EditMode = 1;
    PendingEvent = EvPush;
    MainDisplayPage();
    EXPECT_EQ(CurrentPage, &CompassSetupPage);
    EXPECT_EQ(Cursor, 6);
    EXPECT_EQ(EditMode, 0);
}

TEST(MainDisplayPage, F1SetsAndClearsTheBugExceptOnTheRose) {
    test::DisplayFixture();
    MainDisplay = DisplayCompass;
    CompassStyle = CompassCard1;
    Heading = 123;
    PendingEvent = EvF1;
    MainDisplayPage();
    EXPECT_EQ(HeadingBugOn, 1);
    EXPECT_EQ(HeadingBug, 123);
    // The heading moves between the presses, so the second one shows that clearing the bug keeps
    // its old value of 123.
    Heading = 200;
    PendingEvent = EvF1;
    MainDisplayPage();
    EXPECT_EQ(HeadingBugOn, 0);
    EXPECT_EQ(HeadingBug, 123);

    CompassStyle = CompassRose;
    CompassValid = 0; // acts whether or not compass data are present
    PendingEvent = EvF1;
    MainDisplayPage();
    EXPECT_EQ(HeadingBugOn, 0);
    // The compass data are still missing here, yet the press takes 200: only the style held the
    // bug back before.
    CompassStyle = CompassCard2;
    PendingEvent = EvF1;
    MainDisplayPage();
    EXPECT_EQ(HeadingBugOn, 1);
    EXPECT_EQ(HeadingBug, 200);
}

TEST(MainDisplayPage, F1TakesAndClearsThePitchTrim) {
    for (u8 display : {u8{0}, u8{2}}) {
        test::DisplayFixture();
        MainDisplay = display;
        Pitch = 7;
        PendingEvent = EvF1;
        MainDisplayPage();
        EXPECT_EQ(PitchTrim, 7);
        PendingEvent = EvF1;
        MainDisplayPage();
        EXPECT_EQ(PitchTrim, 0);
        // Pitch is still 7 and the trim is clear, so this press would take 7 again if the page
        // ignored the missing data.
        AttitudeValid = 0;
        PendingEvent = EvF1;
        MainDisplayPage();
        EXPECT_EQ(PitchTrim, 0);
    }
    test::DisplayFixture();
    Pitch = 0;
    PendingEvent = EvF1;
    MainDisplayPage();
    EXPECT_EQ(PitchTrim, 0);
}

TEST(MainDisplayPage, F2StartsTheReciprocalExceptOnTheRose) {
    test::TestHost& host = test::DisplayFixture();
    host.connected = true;
    MainDisplay = DisplayCompass;
    CompassValid = 0; // acts whether or not compass data are present
    PendingEvent = EvF2;
    MainDisplayPage();
    EXPECT_EQ(FromModeActive, 1);
    EXPECT_EQ(FromModeSeconds, 5);
    EXPECT_TRUE(host.tx.empty()); // the compass display sends nothing

    test::DisplayFixture();
    MainDisplay = DisplayCompass;
    CompassStyle = CompassRose;
    PendingEvent = EvF2;
    MainDisplayPage();
    EXPECT_EQ(FromModeActive, 0);
    EXPECT_EQ(FromModeSeconds, 0);
}

TEST(MainDisplayPage, UnknownEventIsClearedWithoutEffect) {
    test::DisplayFixture();
    PendingEvent = 9;
    MainDisplayPage();
    EXPECT_EQ(PendingEvent, EvNone);
    EXPECT_EQ(MainDisplay, DisplayAttitude);
    EXPECT_EQ(PitchTrim, 0);
}

// F2 on the attitude and turn and bank displays: the range clear command,
// once per timer tick, until acknowledged or ten ticks have passed.
struct RangeClear {
    // Members are initialised before the constructor body runs, so the fixture has finished its
    // setup when connected is set.
    test::TestHost& host = test::DisplayFixture();
    std::vector<int> sendTicks;
    static constexpr size_t CopyBytes = 8; // claim, start, address, length, 53, 12, checksum, end

    RangeClear() { host.connected = true; }
    // The division counts whole copies only: 15 bytes are one copy, 16 are two.
    size_t Copies() const { return host.tx.size() / CopyBytes; }
    // Returns only when the wait is over, so onEvents must be set before. The 50 ticks stand for a
    // banner that is showing, which lets a test tell cleared (0) from left alone.
    void Press(u8 display) {
        MainDisplay = display;
        RangeExceededTicks = 50;
        PendingEvent = EvF2;
        MainDisplayPage();
    }
};

TEST(RangeClear, UnansweredCommandGoesOutTenTimesThenStops) {
    RangeClear rc;
    rc.host.onEvents = [&](int pass) {
        while (rc.sendTicks.size() < rc.Copies())
            rc.sendTicks.push_back(CommandTicks);
        // One tick every third pass lets several passes see the same tick; a copy sent twice
        // within a tick would show as a repeated number in sendTicks.
        if (pass % 3 == 0) TimerTick();
    };
    AttitudeValid = 0; // sends whether or not attitude data are present
    rc.Press(0);
    EXPECT_EQ(rc.sendTicks, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(CommandTicks, 10);
    const std::vector<u8> first(rc.host.tx.begin(), rc.host.tx.begin() + RangeClear::CopyBytes);
    EXPECT_EQ(first[2], AttitudeAddress);
    EXPECT_EQ(first[4], 53);
    EXPECT_EQ(first[5], 12);
    // Ten ticks at most are taken off during the wait: 50 - 10 = 40.
    EXPECT_GE(RangeExceededTicks, 40); // left to run out
    EXPECT_EQ(PendingEvent, EvNone);
}

TEST(RangeClear, AcknowledgementEndsTheWaitAndRemovesTheBanner) {
    RangeClear rc;
    rc.host.onEvents = [&](int pass) {
        // Answers once, after the second copy; a third copy would mean that the acknowledge did
        // not stop the sending.
        if (rc.Copies() == 2 && AckReceived == 0) test::ReceiveFrame(DisplayAddress, {MsgAck});
        if (pass % 3 == 0) TimerTick();
    };
    rc.Press(2);
    EXPECT_EQ(rc.Copies(), 2u);
    EXPECT_EQ(AckReceived, 1);
    EXPECT_EQ(RangeExceededTicks, 0);
}

TEST(RangeClear, KeysPressedDuringTheWaitAreLost) {
    RangeClear rc;
    rc.host.onEvents = [&](int pass) {
        // Either key would leave a trace if it survived: the push would open the main menu, the
        // knob would move on to display 1.
        PressPush();
        TurnKnobRight();
        if (pass % 3 == 0) TimerTick();
    };
    rc.Press(0);
    EXPECT_EQ(PendingEvent, EvNone);
    MainDisplayPage(); // the next frame finds nothing to act on
    EXPECT_EQ(CurrentPage, nullptr);
    EXPECT_EQ(MainDisplay, DisplayAttitude);
}

TEST(RangeClear, ClosingTheWindowEndsTheWaitAtOnce) {
    RangeClear rc;
    rc.host.onEvents = [&](int) { RequestClose(); };
    rc.Press(0);
    EXPECT_EQ(rc.host.passes, 1);
    // No tick ran and no acknowledge came, so the banner's count is untouched.
    EXPECT_EQ(RangeExceededTicks, 50);
}

} // namespace
} // namespace zeph
