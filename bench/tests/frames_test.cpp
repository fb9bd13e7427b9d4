// print frames and --trace: the link monitor's records of a run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bench/tests/bench_run.h"

namespace zeph::bench::test {
namespace {

// F2 on the attitude display sends the range reset; the acknowledge ends the
// exchange. Virtual time: the splash's pass and the 80 after it are 3240 ms,
// the next pass 40 ms more, the tick 100 ms, and one pass more 40 ms. The
// tests that print these times run the line instant.
const char RangeReset[] = "on\nwait 80\nconnect\nf2\nwait\ntick\nrxframe E5 0A\nwait\nrx 82 E5\ntick 3\n";

const char RangeResetFrames[] =
    "3240.000 tx E5 # display → line | claim byte | the display takes the line | ok\n"
    "3240.000 tx 82 E6 02 35 0C 78 83 # display → attitude sensor | command 16 range reset | range reset "
    "(kind "
    "14 "
    "sends the same bytes) | ok\n"
    "3380.000 rx 82 E5 01 0A 4B 83 # attitude sensor → display | acknowledge | acknowledge | ok\n"
    "3420.000 rx 82 E5 # ? → display | fragment | cut short after 2 bytes | cut short\n";

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Frames, PrintFramesHandsOutTheRecordsSinceTheLastPrint) {
    const Outcome o = RunScript(
        std::string(RangeReset) + "print frames\nprint frames\ndisconnect\nf2\nwait 30\n" + "print frames\n",
        {"--line", "instant"});
    ASSERT_EQ(o.status, 0) << o.err;
    // With the port closed nothing goes on the line.
    EXPECT_EQ(o.out, RangeResetFrames);
}

TEST(Frames, TheTraceHoldsEveryFrameOfTheRun) {
    const std::string folder = MakeFolder();
    const Outcome o = RunScript(RangeReset, {"--trace", "run.trace", "--line", "instant"}, folder);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(
        ReadText(folder + "/run.trace"),
        std::string("# ZEPH link trace: TIME DIR BYTES # MEANING\n"
                    "# TIME: milliseconds from the bench's virtual start; DIR: rx towards the display, tx "
                    "from it\n") +
            RangeResetFrames);
}

TEST(Frames, ATraceThatCannotBeWrittenStopsTheBenchAtStart) {
    const Outcome o = RunScript("print lamp\n", {"--trace", "no-such-folder/run.trace"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err,
              "zeph-bench: cannot write the trace no-such-folder/run.trace: No such file or directory\n");
}

TEST(Frames, ASpoiltFrameReachesTheUnitWhichDropsIt) {
    // Heading 300 spoilt (checksum 59 flipped to A6), then heading 301 whole.
    const Outcome o = RunScript("connect\nrxbadframe E5 32 2C 01 02\nprint Heading\nrxframe E5 32 2D 01 02\n"
                                "print Heading\nprint frames\n",
                                {"--line", "instant"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out,
              "Heading=0\n"
              "Heading=301\n"
              "0.000 rx 82 E5 04 32 2C 01 02 A6 83 # compass sensor → display | heading + tilt | checksum "
              "0xA6, should be 0x59; heading 300°, tilt mode 3D A | bad checksum\n"
              "0.000 rx 82 E5 04 32 2D 01 02 58 83 # compass sensor → display | heading + tilt | heading "
              "301°, tilt mode 3D A | ok\n");
}

TEST(Frames, ExpectFramesCountsRecordsNotBytes) {
    const Outcome o = RunScript("expect frames 00\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(
        o.err,
        "s.zb:1: expect frames takes DIR KIND [VERDICT] OP N, for example 'expect frames tx claim = 2'\n");
}

} // namespace
} // namespace zeph::bench::test
