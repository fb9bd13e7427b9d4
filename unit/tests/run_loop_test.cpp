#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/state.h"
#include "lcd/framebuffer.h"
#include "menus/main_display_page.h"
#include "menus/menu.h"
#include "tests/test_host.h"
#include "unit/run_loop.h"
#include "unit/splash.h"
#include "unit/state_table.h"

namespace zeph {
namespace {

using test::FreshHost;

TEST(Settings, PowerOnBringsBackTheDefaults) {
    auto& host = FreshHost();
    Contrast = 3;
    CompassStyle = CompassRose;
    Variation = -40;
    HeadingBug = 123;
    EditMode = 1;
    host.onEvents = [](int) { PowerOff(); };
    PowerOn();
    EXPECT_EQ(Contrast, 37);
    EXPECT_EQ(CompassStyle, CompassCard1);
    EXPECT_EQ(Variation, 0);
    EXPECT_EQ(TwoMinuteTurn, 1);
    EXPECT_EQ(GForceShown, 1);
    // Kept across power-on.
    EXPECT_EQ(HeadingBug, 123);
    EXPECT_EQ(EditMode, 1);
    EXPECT_EQ(CurrentPage, MainDisplayPage);
    EXPECT_EQ(TiltComp, 1);
}

// Every variable that power-on sets, and a sample of those it keeps, each
// given a value that no power-on leaves behind first. The port is open so
// that the sliders do not stand in for the valid flags.
TEST(Settings, PowerOnSetsExactlyItsVariables) {
    struct U8Case {
        const char* name;
        u8* variable;
        u8 value; // after power-on; kept ones keep 77
        bool beforeSplash;
    };
    struct I32Case {
        const char* name;
        i32* variable;
        i32 value;
    };
    const U8Case u8s[] = {
        {"Contrast", &Contrast, 37, true},
        {"Backlight", &Backlight, 1, true},
        {"SlipShown", &SlipShown, 1, true},
        {"BumpFactorIndex", &BumpFactorIndex, 0, true},
        {"SlewFactorIndex", &SlewFactorIndex, 0, true},
        {"SlipSensHigh", &SlipSensHigh, 0, true},
        {"TwoMinuteTurn", &TwoMinuteTurn, 1, true},
        {"TurnBankShown", &TurnBankShown, 1, true},
        {"CompassShown", &CompassShown, 1, true},
        {"CompassInFlight", &CompassInFlight, 1, true},
        {"CompassStyle", &CompassStyle, 2, true},
        {"TrueHeading", &TrueHeading, 0, true},
        {"NumericShown", &NumericShown, 0, true},
        {"LargeIcon", &LargeIcon, 1, true},
        {"GForceShown", &GForceShown, 1, true},
        {"MainDisplay", &MainDisplay, 0, true},
        {"Cursor", &Cursor, 0, false},
        {"HeadingBugOn", &HeadingBugOn, 0, false},
        {"FromModeActive", &FromModeActive, 0, false},
        {"CompassValid", &CompassValid, 0, false},
        {"AttitudeValid", &AttitudeValid, 0, false},
        {"HeadingFromCompass", &HeadingFromCompass, 0, false},
        {"TiltComp", &TiltComp, 1, false},
        {"AttitudeFlags", &AttitudeFlags, 0, false},
        {"RangeExceededTicks", &RangeExceededTicks, 0, false},
        {"CompassCalibrating", &CompassCalibrating, 0, false},
        {"PowerOffRequested", &PowerOffRequested, 0, false},
        {"EditMode", &EditMode, 77, false},
        {"FromModeSeconds", &FromModeSeconds, 77, false},
        {"AttitudeFormat", &AttitudeFormat, 77, false},
        {"CompassTimeout", &CompassTimeout, 77, false},
        {"AckReceived", &AckReceived, 77, false},
        {"CalDataReceived", &CalDataReceived, 77, false},
        {"CompassMsgReceived", &CompassMsgReceived, 77, false},
        {"LastSendTick", &LastSendTick, 77, false},
    };
    const I32Case i32s[] = {
        {"SlipZero", &SlipZero, 0},      {"PitchTrim", &PitchTrim, 0}, {"Variation", &Variation, 0},
        {"HeadingBug", &HeadingBug, 77}, {"Heading", &Heading, 77},    {"Bank", &Bank, 77},
        {"Pitch", &Pitch, 77},           {"Slip", &Slip, 77},          {"TurnRate", &TurnRate, 77},
        {"GForceRaw", &GForceRaw, 77},   {"CalNs", &CalNs, 77},        {"CalZMax", &CalZMax, 77},
        {"SimHeading", &SimHeading, 77},
    };
    auto& host = FreshHost();
    host.connected = true;
    for (const U8Case& c : u8s)
        *c.variable = 77;
    for (const I32Case& c : i32s)
        *c.variable = 77;
    RxState = 4; // in the middle of a frame
    host.onEvents = [&](int pass) {
        if (pass == 1) {
            // During the splash: the settings and the first two are set,
            // the rest still waits.
            for (const U8Case& c : u8s)
                EXPECT_EQ(*c.variable, c.beforeSplash ? c.value : 77) << c.name << " in the splash";
            EXPECT_EQ(CurrentPage, nullptr);
        }
        if (pass == SplashFrames + 1) {
            for (const U8Case& c : u8s)
                EXPECT_EQ(*c.variable, c.value) << c.name;
            for (const I32Case& c : i32s)
                EXPECT_EQ(*c.variable, c.value) << c.name;
            EXPECT_EQ(RxState, 0);
            EXPECT_EQ(CurrentPage, MainDisplayPage);
            PowerOff();
        }
    };
    PowerOn();
    EXPECT_EQ(host.frames, SplashFrames + 1);
}

// The power-on column of the state list, held against PowerOn itself: every
// listed variable is given a value no power-on leaves behind; after the first
// frame those marked Kept still hold it and every other one (but the scratch
// values of single routines) has been set.
TEST(Settings, PowerOnDoesToEachVariableWhatTheListSays) {
    constexpr u8 Mark = 77;
    auto& host = FreshHost();
    host.connected = true; // the sliders do not stand in for the sensors
    auto marked = [&](const StateVariable& v) {
        for (u32 i = 0; i < v.count; ++i) {
            switch (v.kind) {
            case StateKind::U8:
                if (static_cast<const u8*>(v.address)[i] != Mark) return false;
                break;
            case StateKind::I32:
                if (static_cast<const i32*>(v.address)[i] != Mark) return false;
                break;
            case StateKind::Page:
                if (*static_cast<const PageRoutine*>(v.address) != DonePage) return false;
                break;
            }
        }
        return true;
    };
    for (const StateVariable& v : AllStateVariables) {
        if (!v.listed && v.address != FrameBuffer) continue; // the host's own bookkeeping
        for (u32 i = 0; i < v.count; ++i) {
            switch (v.kind) {
            case StateKind::U8: static_cast<u8*>(v.address)[i] = Mark; break;
            case StateKind::I32: static_cast<i32*>(v.address)[i] = Mark; break;
            case StateKind::Page: *static_cast<PageRoutine*>(v.address) = DonePage; break;
            }
        }
    }
    int checked = 0;
    host.onEvents = [&](int pass) {
        if (pass != SplashFrames + 1) return;
        for (const StateVariable& v : AllStateVariables) {
            if (!v.listed && v.address != FrameBuffer) continue;
            if (v.powerOn == PowerOnRule::Scratch) continue;
            EXPECT_EQ(marked(v), v.powerOn == PowerOnRule::Kept) << v.name;
            ++checked;
        }
        PowerOff();
    };
    PowerOn();
    EXPECT_GT(checked, 0);
}

TEST(RunLoop, SplashThenFramesUntilOff) {
    auto& host = FreshHost();
    host.onEvents = [](int pass) {
        if (pass == SplashFrames + 3) PowerOff();
    };
    PowerOn();
    EXPECT_EQ(host.frames, SplashFrames + 3);
    EXPECT_EQ(PowerOnDepth, 0);
}

TEST(RunLoop, OffDuringTheSplashHasNoEffect) {
    auto& host = FreshHost();
    host.onEvents = [](int pass) {
        if (pass == 5 || pass == SplashFrames + 2) PowerOff();
    };
    PowerOn();
    EXPECT_EQ(host.frames, SplashFrames + 2);
}

TEST(RunLoop, EventDuringTheSplashWaitsForTheFirstPage) {
    auto& host = FreshHost();
    host.onEvents = [](int pass) {
        if (pass == 10) TurnKnobRight();
        if (pass == 11) PressF1(); // lost: one is pending already
        if (pass == SplashFrames) {
            EXPECT_EQ(PendingEvent, EvKnobRight);
        }
        if (pass == SplashFrames + 1) PowerOff();
    };
    PowerOn();
    EXPECT_EQ(PendingEvent, EvNone);
}

TEST(RunLoop, NestedPowerOnAndOuterLoopEndsWithTheSameOff) {
    auto& host = FreshHost();
    int depthSeen = 0;
    host.onEvents = [&](int pass) {
        if (pass == SplashFrames + 1) PowerOn(); // ON while on
        if (PowerOnDepth > depthSeen) depthSeen = PowerOnDepth;
        if (pass == 2 * SplashFrames + 5) PowerOff();
    };
    PowerOn();
    EXPECT_EQ(depthSeen, 2);
    EXPECT_EQ(PowerOnDepth, 0);
    // Outer: splash and one frame, whose events run the inner power-on:
    // splash and four frames. The same OFF then ends the outer loop too.
    EXPECT_EQ(host.frames, 2 * SplashFrames + 5);
}

// ON in the first frame of every run loop nests one power-on per level; at the
// deepest level ON starts that power-on again: defaults, a whole splash (an
// OFF in it has no effect) and the main display, without nesting deeper.
TEST(RunLoop, OnAtTheDeepestNestingStartsThePowerOnAgain) {
    auto& host = FreshHost();
    const int levelPasses = SplashFrames + 1; // a splash and one frame
    const int deepest = MaxPowerOnDepth * levelPasses;
    int depthSeen = 0;
    bool restarted = false;
    host.onEvents = [&](int pass) {
        if (PowerOnDepth > depthSeen) depthSeen = PowerOnDepth;
        if (pass % levelPasses == 0 && pass < deepest) PowerOn();
        if (pass == deepest) {
            Contrast = 5;
            MainDisplay = 2;
            PowerOn();
        }
        if (pass == deepest + 1) PowerOff();
        if (pass == deepest + levelPasses) {
            restarted = Contrast == 37 && MainDisplay == 0 && PowerOffRequested == 0 &&
                        CurrentPage == MainDisplayPage && PowerOnDepth == MaxPowerOnDepth;
            PowerOff(); // ends every loop, as they all run
        }
    };
    PowerOn();
    EXPECT_EQ(depthSeen, MaxPowerOnDepth);
    EXPECT_TRUE(restarted);
    EXPECT_EQ(PowerOnDepth, 0);
    EXPECT_EQ(PowerOnRestartRequested, 0);
    EXPECT_EQ(host.frames, deepest + levelPasses);
}

// ON in every pass, thousands of times: the nesting stays bounded, and once
// the presses stop each splash plays out and OFF ends each level in turn.
TEST(RunLoop, EndlessOnPressesNeverNestDeeperThanTheBound) {
    auto& host = FreshHost();
    const int presses = 5000;
    int depthSeen = 0;
    int offs = 0;
    host.onEvents = [&](int pass) {
        if (PowerOnDepth > depthSeen) depthSeen = PowerOnDepth;
        if (pass <= presses) {
            PowerOn();
        } else if (CurrentPage == MainDisplayPage && PowerOffRequested == 0) {
            ++offs;
            PowerOff();
        }
        if (pass > presses + 100 * SplashFrames) {
            ADD_FAILURE() << "the loops did not unwind";
            RequestClose();
        }
    };
    PowerOn();
    EXPECT_EQ(depthSeen, MaxPowerOnDepth);
    EXPECT_EQ(PowerOnDepth, 0);
    EXPECT_EQ(offs, MaxPowerOnDepth); // each level's splash comes on again
}

TEST(RunLoop, CloseEndsNestedLoopsAndBlocksNewPowerOn) {
    auto& host = FreshHost();
    host.onEvents = [](int pass) {
        if (pass == SplashFrames + 1) PowerOn();
        if (pass == SplashFrames + 20) RequestClose();
    };
    PowerOn();
    EXPECT_EQ(PowerOnDepth, 0);
    const int frames = host.frames;
    PowerOn();
    EXPECT_EQ(host.frames, frames);
}

TEST(RunLoop, CloseDuringTheSplashEndsIt) {
    auto& host = FreshHost();
    host.onEvents = [](int pass) {
        if (pass == 3) RequestClose();
    };
    PowerOn();
    EXPECT_EQ(host.frames, 3);
    EXPECT_EQ(CurrentPage, nullptr);
}

struct HeadingCase {
    i32 simHeading;
    i32 variation;
    u8 trueHeading;
    i32 heading;
};

class SimulatedHeading : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(SimulatedHeading, TakesTheVariationOff) {
    const HeadingCase c = GetParam();
    auto& host = FreshHost();
    host.onEvents = [&](int pass) {
        if (pass == SplashFrames) {
            TrueHeading = c.trueHeading;
            Variation = c.variation;
            SetSimHeading(c.simHeading);
        }
        if (pass == SplashFrames + 1) PowerOff();
    };
    PowerOn();
    EXPECT_EQ(Heading, c.heading);
}

INSTANTIATE_TEST_SUITE_P(Cases, SimulatedHeading,
                         ::testing::Values(HeadingCase{10, 20, 1, 350}, HeadingCase{350, -20, 1, 10},
                                           HeadingCase{340, -20, 1, 0}, HeadingCase{10, 20, 0, 10},
                                           HeadingCase{359, 0, 0, 359}),
                         [](const ::testing::TestParamInfo<HeadingCase>& p) {
                             const HeadingCase& c = p.param;
                             return "Sim" + std::to_string(c.simHeading) +
                                    (c.trueHeading ? "True" : "Magnetic") + "Var" +
                                    (c.variation < 0 ? "Minus" : "") + std::to_string(std::abs(c.variation));
                         });

TEST(RunLoop, ConnectedPortLogsTheReceivedValuesEveryFrame) {
    auto& host = FreshHost();
    host.connected = true;
    host.onEvents = [](int pass) {
        if (pass == SplashFrames) {
            Pitch = -5;
            Bank = 12;
            SetSimPitch(40); // ignored while connected
        }
        if (pass == SplashFrames + 1) PowerOff();
    };
    PowerOn();
    const std::vector<std::string> expected{"Pitch:-5", "Bank:12", "Slip:0", "Turn:0"};
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(AttitudeValid, 0);
}

TEST(RunLoop, LampFollowsTheRangeIndication) {
    auto& host = FreshHost();
    host.connected = true;
    host.onEvents = [&](int pass) {
        // Power-on clears the flags after the splash: set them in frame 1.
        if (pass == SplashFrames + 1) {
            AttitudeValid = 1;
            AttitudeFlags = 2;
        }
        if (pass == SplashFrames + 2) {
            EXPECT_EQ(host.lamp, Lamp::Red);
            EXPECT_EQ(RangeExceededTicks, 15);
            AttitudeFlags = 0;
            for (int i = 0; i < 14; ++i)
                TimerTick();
        }
        if (pass == SplashFrames + 3) {
            EXPECT_EQ(host.lamp, Lamp::Red);
            TimerTick();
        }
        if (pass == SplashFrames + 4) PowerOff();
    };
    PowerOn();
    EXPECT_EQ(host.lamp, Lamp::Maroon);
}

TEST(Inputs, FirstEventWinsUntilConsumed) {
    FreshHost();
    PressF2();
    PressPush();
    TurnKnobLeft();
    EXPECT_EQ(PendingEvent, EvF2);
}

TEST(Inputs, TurnSliderMarksTurnRateData) {
    FreshHost();
    AttitudeFormat = 1;
    SetSimTurn(-180);
    EXPECT_EQ(SimTurn, -180);
    EXPECT_EQ(AttitudeFormat, 2);
}

// The sliders in the order the hosts show them, each with the input it
// stands in for; the turn slider alone marks the attitude data as carrying a
// turn rate. An index outside the six moves nothing.
TEST(Inputs, EachSliderMovesItsOwnInputAlone) {
    const char* const inputs[] = {"SimHeading", "SimPitch", "SimBank", "SimSlip", "SimTurn", "SimGForce"};
    struct Case {
        int index;
        const char* moved; // nullptr: none
        u8 attitudeFormat;
    };
    const Case cases[] = {
        {.index = 0, .moved = "SimHeading", .attitudeFormat = 1},
        {.index = 1, .moved = "SimPitch", .attitudeFormat = 1},
        {.index = 2, .moved = "SimBank", .attitudeFormat = 1},
        {.index = 3, .moved = "SimSlip", .attitudeFormat = 1},
        {.index = 4, .moved = "SimTurn", .attitudeFormat = 2},
        {.index = 5, .moved = "SimGForce", .attitudeFormat = 1},
        {.index = -1, .moved = nullptr, .attitudeFormat = 1},
        {.index = 6, .moved = nullptr, .attitudeFormat = 1},
    };
    for (const Case& c : cases) {
        FreshHost();
        AttitudeFormat = 1;
        SetSlider(c.index, 17);
        for (const char* name : inputs) {
            const bool moved = c.moved != nullptr && std::string(name) == c.moved;
            EXPECT_EQ(*static_cast<const i32*>(FindStateVariable(name)->address), moved ? 17 : 0)
                << "slider " << c.index << ", " << name;
        }
        EXPECT_EQ(AttitudeFormat, c.attitudeFormat) << "slider " << c.index;
    }
}

TEST(Timer, CountersWrapAndTwoSecondPeriod) {
    FreshHost();
    CommandTicks = 255;
    TimerTick();
    EXPECT_EQ(CommandTicks, 0);

    FreshHost();
    FromModeActive = 1;
    FromModeSeconds = 5;
    CompassValid = 1;
    CompassTimeout = 5;
    int ticks = 0;
    while (FromModeActive == 1 && ticks < 1000) {
        TimerTick();
        ++ticks;
    }
    // Sixth period boundary: 20 ticks each.
    EXPECT_EQ(ticks, 120);
    EXPECT_EQ(CompassValid, 0);
}

} // namespace
} // namespace zeph
