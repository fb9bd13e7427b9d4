/*
 * Runs power-on, the frame loop, the inputs and the timer against the recording test host. PowerOn
 * returns only when its loop has ended, so a test acts from onEvents, which gets the number of the
 * event pass. The first SplashFrames passes belong to the splash and the next one follows the
 * first run-loop frame. A test that powers on therefore has to ask for OFF or a close on some
 * pass, or it would never finish.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/run_loop.h"
#include "core/splash.h"
#include "core/state.h"
#include "displays/main_display_page.h"
#include "tests/test_host.h"

namespace zeph {
namespace {

using test::FreshHost;

TEST(Settings, PowerOnBringsBackTheDefaults) {
    auto& host = FreshHost();
    Contrast = 3;
    CompassStyle = 4;
    Variation = -40;
    HeadingBug = 123;
    EditMode = 1;
    // OFF is asked for on every pass; those during the splash are cleared, so the run loop still
    // draws one frame before it ends.
    host.onEvents = [](int) { PowerOff(); };
    PowerOn();
    EXPECT_EQ(Contrast, 37);
    EXPECT_EQ(CompassStyle, 2);
    EXPECT_EQ(Variation, 0);
    EXPECT_EQ(TwoMinuteTurn, 1);
    EXPECT_EQ(GForceShown, 1);
    // Kept across power-on.
    EXPECT_EQ(HeadingBug, 123);
    EXPECT_EQ(EditMode, 1);
    EXPECT_EQ(CurrentPage, MainDisplayPage);
    // ResetAllState left this 0; the power-on sequence sets it after the splash.
    EXPECT_EQ(TiltComp, 1);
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
        // The request of pass 5 is cleared when the splash is over, so only the second one, in the
        // run loop's second frame, ends it.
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
        // This is the last splash pass: nothing in the splash takes events, so the first one
        // stored is still there.
        if (pass == SplashFrames) {
            EXPECT_EQ(PendingEvent, EvKnobRight);
        }
        if (pass == SplashFrames + 1) PowerOff();
    };
    PowerOn();
    // The one page drawn between the splash and OFF has taken the knob event.
    EXPECT_EQ(PendingEvent, EvNone);
}

TEST(RunLoop, NestedPowerOnAndOuterLoopEndsWithTheSameOff) {
    auto& host = FreshHost();
    int depthSeen = 0;
    host.onEvents = [&](int pass) {
        // The inner PowerOn runs inside this very callback, which is then entered again for the
        // inner passes. The pass number goes on counting through both levels, so this condition
        // holds only once and no third level starts.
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

TEST(RunLoop, CloseEndsNestedLoopsAndBlocksNewPowerOn) {
    auto& host = FreshHost();
    host.onEvents = [](int pass) {
        if (pass == SplashFrames + 1) PowerOn();
        if (pass == SplashFrames + 20) RequestClose();
    };
    PowerOn();
    EXPECT_EQ(PowerOnDepth, 0);
    const int frames = host.frames;
    // CloseRequested is still set, so this call returns before it draws anything.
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
    // The page is chosen only after a splash that ran to its end, so it is still null from the
    // reset.
    EXPECT_EQ(CurrentPage, nullptr);
}

// Three inputs and, in heading, the value expected to be shown.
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
        // The values go in on the last splash pass: set before PowerOn, the variation would be put
        // back to its default, and set any later they would miss the first frame's heading.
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

// With true heading on, 10 - 20 = -10 wraps to 350, 350 + 20 = 370 wraps to 10, and 340 + 20 = 360
// shows as 0. With it off, 10 stays 10 whatever the variation.
INSTANTIATE_TEST_SUITE_P(Cases, SimulatedHeading,
                         ::testing::Values(HeadingCase{10, 20, 1, 350}, HeadingCase{350, -20, 1, 10},
                                           HeadingCase{340, -20, 1, 0}, HeadingCase{10, 20, 0, 10},
                                           HeadingCase{359, 0, 0, 359}),
                         [](const ::testing::TestParamInfo<HeadingCase>& p) {
                             // Test names may hold only letters, digits and underscores, so a
                             // minus sign is spelt out: 350 with -20 gives Sim350TrueVarMinus20.
                             const HeadingCase& c = p.param;
                             return "Sim" + std::to_string(c.simHeading) + (c.trueHeading ? "True" : "Magnetic") +
                                    "Var" + (c.variation < 0 ? "Minus" : "") + std::to_string(std::abs(c.variation));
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
    // Only one run-loop frame is drawn, hence one set of four lines.
    const std::vector<std::string> expected{"Pitch:-5", "Bank:12", "Slip:0", "Turn:0"};
    EXPECT_EQ(host.log, expected);
    // Only the slider path marks the attitude valid; with a port that is left to received data.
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
            // Frame 2 saw the flag and loaded 15. The flag now goes off and 14 ticks leave 1, so
            // frame 3 is still red; the tick after it reaches 0 and frame 4 turns the lamp back.
            EXPECT_EQ(RangeExceededTicks, 15);
            AttitudeFlags = 0;
            for (int i = 0; i < 14; ++i) TimerTick();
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

TEST(Timer, CountersWrapAndTwoSecondPeriod) {
    FreshHost();
    CommandTicks = 255;
    TimerTick();
    EXPECT_EQ(CommandTicks, 0);

    // The tick above moved SecondTicks on; without a new reset the count below would come out one
    // short.
    FreshHost();
    FromModeActive = 1;
    // Five periods bring each counter to 0 and the next one, finding 0, clears its flag.
    FromModeSeconds = 5;
    CompassValid = 1;
    CompassTimeout = 5;
    int ticks = 0;
    // The bound of 1000 ends the loop even if the flag never clears.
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
