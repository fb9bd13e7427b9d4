// ON pressed over and over while the unit is on: the nesting of power-ons
// stays bounded, the script's waits still end passes, and the bench ends.
#include <gtest/gtest.h>

#include <string>

#include "bench/tests/bench_run.h"
#include "unit/run_loop.h"

namespace zeph::bench::test {
namespace {

std::string Repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

TEST(PowerOnNesting, ManyOnLinesLeaveTheWaitsRunning) {
    // 256 once wrapped an 8-bit nesting count to 0, so the wait was skipped;
    // tens of thousands overflowed the stack.
    for (const int presses : {MaxPowerOnDepth + 1, 256, 257, 60000}) {
        // The wait outlasts one splash: only a wait that ran reaches the main display.
        const Outcome o = RunScript(Repeated("on\n", presses) +
                                    "wait 85\nexpect CurrentPage MainDisplayPage\nprint PowerOnDepth\n"
                                    "off\nwait\nprint PowerOnDepth\n");
        EXPECT_EQ(o.status, 0) << presses << " presses: " << o.err;
        EXPECT_EQ(o.out, "PowerOnDepth=" + std::to_string(MaxPowerOnDepth) +
                             "\nPowerOnDepth=" + std::to_string(MaxPowerOnDepth - 1) + "\n")
            << presses << " presses";
    }
}

// At the deepest level ON starts that power-on again: the defaults at once,
// then a whole splash, in which an OFF has no effect.
TEST(PowerOnNesting, OnAtTheDeepestLevelStartsItAgain) {
    const Outcome o = RunScript(Repeated("on\nwait 85\n", MaxPowerOnDepth) +
                                "right\nwait\nexpect MainDisplay 1\non\noff\nwait\nexpect MainDisplay 0\n"
                                "wait 85\nexpect PowerOffRequested 0\nprint PowerOnDepth\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "PowerOnDepth=" + std::to_string(MaxPowerOnDepth) + "\n");
}

} // namespace
} // namespace zeph::bench::test
