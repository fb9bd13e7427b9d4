// Waits in virtual time and waits for a condition.
#include <gtest/gtest.h>

#include "bench/tests/bench_run.h"

namespace zeph::bench::test {
namespace {

TEST(WaitTime, RunsThePassesOfThatManyFramePeriods) {
    // A frame period is 40 ms: 2040 ms are 51 passes, anything more is 52.
    const std::string after51 = RunScript("on\nwait 51\nprint lcd\n").out;
    const std::string after52 = RunScript("on\nwait 52\nprint lcd\n").out;
    ASSERT_NE(after51, after52);
    EXPECT_EQ(RunScript("on\nwait 2040ms\nprint lcd\n").out, after51);
    EXPECT_EQ(RunScript("on\nwait 2041ms\nprint lcd\n").out, after52);
    EXPECT_EQ(RunScript("on\nwait 2000ms\nwait 80ms\nprint lcd\n").out, after52);
}

TEST(WaitTime, TheTimerTicksEvery100VirtualMilliseconds) {
    // Whether the instrument is on or off; what is left of 100 ms carries over.
    const Outcome off = RunScript("wait 250ms\nprint CommandTicks\nwait 50ms\nprint CommandTicks\n");
    EXPECT_EQ(off.status, 0) << off.err;
    EXPECT_EQ(off.out, "CommandTicks=2\nCommandTicks=3\n");
    // On: 25 passes of 40 ms.
    const Outcome on = RunScript("on\nwait 80\nprint CommandTicks\nwait 1000ms\nprint CommandTicks\n");
    EXPECT_EQ(on.out, "CommandTicks=0\nCommandTicks=10\n");
    // Counted waits leave the timer alone.
    EXPECT_EQ(RunScript("on\nwait 500\nprint CommandTicks\n").out, "CommandTicks=0\n");
}

TEST(WaitUntil, GoesOnAtThePassWhereTheConditionHolds) {
    const Outcome o =
        RunScript("on\nwait 80\npush\nprint CurrentPage\nwait until CurrentPage = MainMenuPage within 3\n"
                  "print CurrentPage\nwait until lamp = maroon\nprint lamp\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "CurrentPage=MainDisplayPage\nCurrentPage=MainMenuPage\nLamp=maroon\n");
}

TEST(WaitUntil, ComparesNumbersAndFailsWithTheLastValue) {
    // Contrast is 37 once the instrument is on; lines 4, 6, 8 and 10 do not hold.
    const Outcome o = RunScript("on\nwait 80\n"
                                "wait until Contrast = 37 within 1\nwait until Contrast != 37 within 1\n"
                                "wait until Contrast < 38 within 1\nwait until Contrast > 37 within 1\n"
                                "wait until Contrast <= 37 within 1\nwait until Contrast >= 38 within 2\n"
                                "wait until Pitch >= -5 within 1\nwait until Cursor = 4 within 120ms\n"
                                "print lamp\n");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "Lamp=maroon\n"); // the script ran on
    EXPECT_EQ(o.err, "s.zb:4: wait until Contrast != 37: not so after 1 pass, found Contrast=37\n"
                     "s.zb:6: wait until Contrast > 37: not so after 1 pass, found Contrast=37\n"
                     "s.zb:8: wait until Contrast >= 38: not so after 2 passes, found Contrast=37\n"
                     "s.zb:10: wait until Cursor = 4: not so after 120 ms, found Cursor=0\n");
    // While the instrument is off nothing but the script changes the state.
    const Outcome off = RunScript("wait until Contrast = 37\nprint Contrast\n");
    EXPECT_EQ(off.status, 1);
    EXPECT_EQ(off.out, "Contrast=0\n");
    EXPECT_EQ(off.err,
              "s.zb:1: wait until Contrast = 37: not so while the instrument is off, found Contrast=0\n");
}

TEST(WaitUntil, AWaitInTimeLetsACommandExchangeRunItsCourse) {
    // HORIZON SETUP, BUMP FACTOR, and a request nobody answers: the ticks of
    // the timed wait alone bring the COMMS ERROR page, 20 ticks after it began.
    const Outcome o =
        RunScript("on\nwait 80\npush\nwait 2\nright\nwait\nright\nwait 2\npush\nwait 2\n"
                  "right\nwait\nright\nwait\nright\nwait\nright\nwait 2\npush\nwait 2\n"
                  "expect CurrentPage BumpFactorPage\npush\n"
                  "wait until CurrentPage = CommsErrorPage within 3000ms\nprint CommandTicks\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "CommandTicks=20\n");
    const Outcome counted = RunScript("on\nwait 80\npush\nwait 2\nright\nwait\nright\nwait 2\npush\nwait 2\n"
                                      "right\nwait\nright\nwait\nright\nwait\nright\nwait 2\npush\nwait 2\n"
                                      "push\nwait until CurrentPage = CommsErrorPage within 200\n");
    EXPECT_EQ(counted.status, 1); // passes alone move no timer
}

} // namespace
} // namespace zeph::bench::test
