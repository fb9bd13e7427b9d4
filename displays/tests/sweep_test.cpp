// Every value a sensor message can bring, drawn in every display mode and
// compass style. Under the sanitizer build an out-of-bounds access or
// undefined arithmetic anywhere in the drawing ends the test; in every build
// the values the displays derive must stay within their ranges.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/state.h"
#include "displays/attitude.h"
#include "displays/compass.h"
#include "displays/tests/test_util.h"
#include "displays/turn_bank.h"
#include "lcd/framebuffer.h"
#include "menus/main_display_page.h"

namespace zeph {
namespace {

// Boundaries of the displays' arithmetic and of the received fields.
const std::vector<i32>& EdgeValues() {
    static const std::vector<i32> values = {
        INT_MIN, INT_MIN + 1, -131071, -65536, -65535, -32768, -32767, -1000,       -721,   -360, -359,
        -181,    -180,        -179,    -91,    -90,    -89,    -61,    -60,         -36,    -31,  -30,
        -1,      0,           1,       30,     31,     32,     33,     36,          60,     61,   89,
        90,      91,          179,     180,    181,    269,    270,    359,         360,    361,  719,
        1000,    2547,        32767,   32768,  65535,  65536,  131071, INT_MAX - 1, INT_MAX};
    return values;
}

// The edges plus every value of -lo..hi in steps.
std::vector<i32> Sweep(i32 lo, i32 hi, i32 step) {
    std::vector<i32> values = EdgeValues();
    for (i32 v = lo; v <= hi; v += step)
        values.push_back(v);
    return values;
}

void Frame() {
    LcdClear();
    MainDisplayPage();
}

void AllOverlaysOn() {
    test::DisplayFixture();
    SlipShown = 1;
    TurnBankShown = 1;
    NumericShown = 1;
    GForceShown = 1;
    CompassShown = 1;
    RangeExceededTicks = 3;
}

TEST(DisplaysSweep, AttitudeAndTurnBankOverBankPitchAndTurnRate) {
    AllOverlaysOn();
    for (u8 format : {u8{0}, u8{2}}) {
        AttitudeFormat = format;
        for (u8 two : {u8{0}, u8{1}}) {
            TwoMinuteTurn = two;
            LargeIcon = two;
            for (i32 bank : Sweep(-400, 400, 1)) {
                Bank = bank;
                TurnRate = bank;
                MainDisplay = DisplayAttitude;
                for (i32 pitch : {INT_MIN, -40, 0, 25, INT_MAX}) {
                    Pitch = pitch;
                    Frame();
                }
                MainDisplay = DisplayTurnBank;
                Frame();
                const i32 a = TurnNeedleAngle();
                ASSERT_TRUE((a >= 0 && a <= 90) || (a >= 270 && a <= 359)) << bank;
                const u8 marker = TurnMarkerColumn();
                ASSERT_TRUE(marker >= 85 && marker <= 109) << bank;
            }
        }
    }
    MainDisplay = DisplayAttitude;
    for (i32 pitch : Sweep(-400, 400, 1)) {
        for (i32 bank : {INT_MIN, -135, -45, 0, 45, 135, INT_MAX}) {
            Bank = bank;
            Pitch = pitch;
            Frame();
        }
    }
    for (i32 bank : EdgeValues()) {
        for (i32 pitch : EdgeValues()) {
            Bank = bank;
            Pitch = pitch;
            Frame();
        }
    }
}

TEST(DisplaysSweep, SlipGForceAndFlags) {
    AllOverlaysOn();
    for (u8 high : {u8{0}, u8{1}}) {
        SlipSensHigh = high;
        for (i32 zero : {INT_MIN, -127, 0, 127, INT_MAX}) {
            SlipZero = zero;
            for (i32 slip : Sweep(-300, 300, 1)) {
                Slip = slip;
                MainDisplay = static_cast<u8>(slip & 1 ? 0 : 2);
                Frame();
            }
        }
    }
    for (i32 raw : Sweep(-70000, 70000, 1)) {
        GForceRaw = raw;
        AttitudeFlags = static_cast<u8>(raw);
        DrawGForce();
        ASSERT_TRUE(GForceTenths >= -99 && GForceTenths <= 99) << raw;
    }
    for (int flags = 0; flags < 256; ++flags) {
        AttitudeFlags = static_cast<u8>(flags);
        GForceRaw = 65535;
        MainDisplay = DisplayAttitude;
        Frame();
    }
}

TEST(DisplaysSweep, CompassOverHeadingsInEveryStyleAndLayout) {
    AllOverlaysOn();
    MainDisplay = DisplayCompass;
    std::vector<i32> styles = {0, 1, 2, 3, 4, 5, 255};
    for (i32 style : styles) {
        CompassStyle = static_cast<u8>(style);
        for (u8 from : {u8{0}, u8{1}}) {
            FromModeActive = from;
            for (u8 bugOn : {u8{0}, u8{1}}) {
                HeadingBugOn = bugOn;
                TrueHeading = bugOn;
                for (i32 heading : Sweep(-400, 400, 1)) {
                    Heading = heading;
                    HeadingBug = static_cast<i32>(1000u - static_cast<u32>(heading)); // wraps at the edges
                    TiltComp = static_cast<u8>(heading);
                    CompassCalibrating = static_cast<u8>(heading & 1);
                    Frame();
                    if (bugOn == 1 && from == 0 && style < 4) {
                        UpdateBugDirection();
                        ASSERT_TRUE(BugOffset >= 0 && BugOffset <= 180) << heading;
                    }
                }
            }
        }
    }
    // Every 16-bit heading in the tape and the rose.
    FromModeActive = 0;
    HeadingBugOn = 1;
    for (i32 style : {2, 4}) {
        CompassStyle = static_cast<u8>(style);
        for (i32 heading = 0; heading <= 65535 + 99; heading += 5) {
            Heading = heading;
            HeadingBug = heading * 7;
            Frame();
        }
    }
    for (i32 heading : EdgeValues()) {
        for (i32 bug : EdgeValues()) {
            Heading = heading;
            HeadingBug = bug;
            UpdateBugDirection();
            ASSERT_TRUE(BugOffset >= 0 && BugOffset <= 180) << heading << " " << bug;
            DrawBugReadout();
        }
    }
}

// The box's own pixels, whatever it counts: its frame from (12, top) to
// (102, top + 20) dark, except where a long text's toggled cells cross the
// right edge (rows of the text, columns from 98 on); and clear the margin
// left of the texts (columns 13..17) and the rows above, between and below
// them (top + 1, top + 10, top + 11), so nothing of the picture under it
// shows through. The texts stand at x = 18, y = top + 2 and top + 12.
std::string CalibrationBoxFaults(int top) {
    const test::Picture p = test::Snapshot();
    std::string faults;
    const auto expect = [&](int x, int y, bool dark) {
        if (p.Pixel(x, y) != dark) faults += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
    };
    for (int x = 12; x <= 102; ++x) {
        expect(x, top, true);
        expect(x, top + 20, true);
    }
    for (int y = top; y <= top + 20; ++y) {
        expect(12, y, true);
        const bool inText = (y >= top + 2 && y <= top + 9) || (y >= top + 12 && y <= top + 19);
        if (!inText) expect(102, y, true);
        for (int x = 13; x <= 17; ++x)
            if (y > top && y < top + 20) expect(x, y, false);
    }
    for (int y : {top + 1, top + 10, top + 11})
        for (int x = 13; x <= 101; ++x)
            expect(x, y, false);
    return faults;
}

TEST(DisplaysSweep, CalibrationBoxOverItsCounts) {
    AllOverlaysOn();
    CompassCalibrating = 1;
    for (i32 v : EdgeValues()) {
        for (u8 display : {u8{0}, u8{1}, u8{2}}) {
            MainDisplay = display;
            CalCount = v;
            CalFitTenths = static_cast<i32>(0u - static_cast<u32>(v));
            Frame();
            EXPECT_EQ(CalibrationBoxFaults(display == 1 ? 0 : 18), "")
                << "count " << v << ", display " << int{display};
        }
    }
}

} // namespace
} // namespace zeph
