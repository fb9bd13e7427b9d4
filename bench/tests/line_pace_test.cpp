// The line at its pace: 19200 baud, 8N1, so a byte is there 10/19200 s
// (520.833 us) after the one before it, and a frame of N bytes takes
// N x 520.833 us once the wire is free. The times below are that arithmetic,
// rounded up to the microsecond the frames print; the pass times are the
// bench's virtual 40 ms a pass (the splash's pass and 80 more: 3240 ms).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/tests/bench_run.h"

namespace zeph::bench::test {
namespace {

// A heading of 300 from the compass sensor: 8 bytes, 4166.7 us on the wire.
const char HeadingLine[] =
    "82 E5 03 32 2C 01 5C 83 # compass sensor → display | heading | heading 300° | ok\n";

std::string Zeros(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " 00";
    return text;
}

struct PaceCase {
    const char* name;
    std::vector<std::string> options;
    std::string script;
    std::string out;
};

const PaceCase PaceCases[] = {
    // While the unit is off only a timed wait moves the clock: after 4 ms
    // seven of the eight bytes are there (3645.8 us), after 5 ms all.
    {"AFrameIsThereWhenItsLastStopBitEnds",
     {},
     "connect\nrxframe E5 32 2C 01\nwait 4ms\nprint Heading\nwait 1ms\nprint Heading\nprint frames\n",
     std::string("Heading=0\nHeading=300\n4.167 rx ") + HeadingLine},
    // 72 bytes of noise and the heading, 80 bytes: 41.667 ms, more than a
    // pass carries (76.8 bytes); the noise is recorded 64 bytes at a time
    // (33.334 ms, then 37.500 ms).
    {"ABurstSpreadsOverPasses",
     {},
     "on\nwait 80\nconnect\nrx" + Zeros(72) +
         " 82 E5 03 32 2C 01 5C 83\nwait\nprint Heading\nwait\nprint Heading\nprint frames\n",
     "Heading=0\nHeading=300\n3273.334 rx" + Zeros(64) +
         " # ? → display | noise | 64 bytes between frames | noise between frames\n"
         "3277.500 rx" +
         Zeros(8) +
         " # ? → display | noise | 8 bytes between frames | noise between frames\n"
         "3281.667 rx " +
         HeadingLine},
    // F2's range reset goes out after the script's lines of its pass: the
    // acknowledge given there (6 bytes, 3.125 ms) has the wire first, and
    // the claim byte (1) and the command (7) follow it: 3.646 and 7.292 ms.
    {"TheUnitsBytesWaitForTheWire",
     {},
     "on\nwait 80\nconnect\nf2\nrxframe E5 0A\nwait\nprint frames\n",
     "3243.125 rx 82 E5 01 0A 4B 83 # ? → display | acknowledge | acknowledge | ok\n"
     "3243.646 tx E5 # display → line | claim byte | the display takes the line | ok\n"
     "3247.292 tx 82 E6 02 35 0C 78 83 # display → attitude sensor | command 16 range reset | range reset "
     "(kind "
     "14 sends the same bytes) | ok\n"},
    // An instant line, from the command line or the script: everything at
    // the time it was given.
    {"AnInstantLineFromTheCommandLine",
     {"--line", "instant"},
     "connect\nrxframe E5 32 2C 01\nprint Heading\nprint frames\n",
     std::string("Heading=300\n0.000 rx ") + HeadingLine},
    {"AnInstantLineFromTheScript",
     {},
     "line instant\nconnect\nrxframe E5 32 2C 01\nprint Heading\nprint frames\n",
     std::string("Heading=300\n0.000 rx ") + HeadingLine},
    // Made instant while bytes are on the wire, the line hands them over at once.
    {"MadeInstantTheWireEmpties",
     {},
     "connect\nrxframe E5 32 2C 01\nline instant\nprint Heading\n",
     "Heading=300\n"},
    {"PacedAgainInAScript",
     {"--line", "instant"},
     "line paced\nconnect\nrxframe E5 32 2C 01\nprint Heading\nwait 5ms\nprint Heading\n",
     "Heading=0\nHeading=300\n"},
};

// Faults of the wire: the heading's 8 bytes take 4.167 ms; a gap of 2 ms
// between them adds 7 x 2 ms (18.167 ms); a break of 10 ms is a zero byte
// (there at 0.521 ms, marked '_' as a break) and the line held low until
// 10 ms, the heading then there at 14.167 ms. 16x sampling reads a sender 4 % fast well, 6 % fast
// wrong (see hosting/tests/wire_faults_test.cpp); a glitch spoils one byte,
// here the first frame's start byte (82 read as 8A), so that frame is noise.
const PaceCase FaultCases[] = {
    {"AGapPausesBetweenBytes",
     {},
     "connect\ngap 2ms\nrxframe E5 32 2C 01\nwait 18ms\nprint Heading\nwait 1ms\nprint Heading\n",
     "Heading=0\nHeading=300\n"},
    {"ABreakIsAZeroByteAndTheLineHeldLow",
     {},
     "connect\nbreak 10ms\nrxframe E5 32 2C 01\nwait 14ms\nprint Heading\nwait 1ms\nprint Heading\n"
     "wait 300ms\nprint frames\n",
     std::string("Heading=0\nHeading=300\n0.521 rx 00_ # ? → display | noise | 1 byte between frames; break "
                 "at byte 1 "
                 "| noise between frames\n14.167 rx ") +
         HeadingLine},
    {"AGlitchSpoilsOneFrame",
     {},
     "connect\nglitch\nrxframe E5 32 2C 01\nrxframe E5 32 2D 01\nwait 10ms\nprint Heading\n"
     "expect frames rx noise = 1\nexpect frames rx heading ok = 1\n",
     "Heading=301\n"},
    {"ASenderFourPercentFastIsReadWell",
     {},
     "connect\nbaud 4\nrxframe E5 32 2C 01\nwait 5ms\nprint Heading\n",
     "Heading=300\n"},
    {"ASenderSixPercentFastIsReadWrong",
     {},
     "connect\nbaud 6\nrxframe E5 32 2C 01\nwait 5ms\nprint Heading\n",
     "Heading=0\n"},
    {"AllTheWorseOnAnInstantLine",
     {"--line", "instant"},
     "connect\nglitch\nrxframe E5 32 2C 01\nprint Heading\nrxframe E5 32 2C 01\nprint Heading\n",
     "Heading=0\nHeading=300\n"},
};

class LinePace : public testing::TestWithParam<PaceCase> {};

TEST_P(LinePace, BytesArriveAtTheLinesPace) {
    const PaceCase& c = GetParam();
    const Outcome o = RunScript(c.script, c.options);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(Faults, LinePace, testing::ValuesIn(FaultCases),
                         [](const testing::TestParamInfo<PaceCase>& param) {
                             return std::string(param.param.name);
                         });
INSTANTIATE_TEST_SUITE_P(Bench, LinePace, testing::ValuesIn(PaceCases),
                         [](const testing::TestParamInfo<PaceCase>& param) {
                             return std::string(param.param.name);
                         });

// The records mark a byte the display's UART read with its stop bit low
// ('!') or as a break ('_'), and only such a byte. A sender 6 % fast: the
// UART finds the start byte's start a sample late, at 1/32 bit, and reads its
// stop bit at (9.5 + 1/32) x 1.06 = 10.1 of the sender's bits, in the next
// byte's start bit, low; its data bits, read at (i + 1.5 + 1/32) x 1.06, still
// fall in their own bits (the last at 9.04, in the sender's stop bit, high as
// the byte's top bit is). A glitch flips a data bit and leaves the stop bit
// high; a sender 4 % fast is read well.
TEST(LinePace, TheRecordsMarkWhatTheUartReadWrong) {
    const struct {
        const char* script;
        std::string first; // how the first record's line begins after its time
    } cases[] = {
        {"line instant\nconnect\nbreak 10ms\nwait 300ms\nprint frames\n",
         "rx 00_ # ? → display | noise | 1 byte between frames; break at byte 1 | noise between frames\n"},
        {"connect\nbaud 6\nrxframe E5 32 2C 01\nwait 300ms\nprint frames\n", "rx 82! "},
        {"connect\nglitch\nrxframe E5 32 2C 01\nwait 300ms\nprint frames\n", "rx 8A E5 03 32 2C 01 5C 83 #"},
        {"connect\nbaud 4\nrxframe E5 32 2C 01\nwait 300ms\nprint frames\n",
         std::string("rx ") + HeadingLine},
    };
    for (const auto& c : cases) {
        const Outcome o = RunScript(c.script);
        ASSERT_EQ(o.status, 0) << o.err;
        const std::size_t afterTime = o.out.find(' ') + 1;
        EXPECT_EQ(o.out.substr(afterTime, c.first.size()), c.first) << c.script;
    }
}

// The run ends with the heading still on the wire: the trace has it at the
// time its last byte arrives.
TEST(LinePace, TheTraceHoldsWhatWasStillOnTheWire) {
    const std::string folder = MakeFolder();
    const Outcome o = RunScript("connect\nrxframe E5 32 2C 01\n", {"--trace", "run.trace"}, folder);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(
        ReadText(folder + "/run.trace"),
        std::string("# ZEPH link trace: TIME DIR BYTES # MEANING\n"
                    "# TIME: milliseconds from the bench's virtual start; DIR: rx towards the display, tx "
                    "from it\n"
                    "4.167 rx ") +
            HeadingLine);
}

TEST(LinePace, AFaultOutOfItsRangeIsRefused) {
    const struct {
        const char* line;
        const char* err;
    } cases[] = {
        {"noise 2", "s.zb:1: noise takes a bit error rate from 0 to 1 (1e-4), not '2'\n"},
        {"noise -1e-3", "s.zb:1: noise takes a bit error rate from 0 to 1 (1e-4), not '-1e-3'\n"},
        {"baud 3%", "s.zb:1: baud takes the sender's clock error in percent, -50 to 50, not '3%'\n"},
        {"baud 60", "s.zb:1: baud takes the sender's clock error in percent, -50 to 50, not '60'\n"},
        {"glitch 2", nullptr},
        {"break 0ms", nullptr},
    };
    for (const auto& c : cases) {
        const Outcome o = RunScript(std::string(c.line) + "\n");
        EXPECT_EQ(o.status, 2) << c.line;
        if (c.err != nullptr) {
            EXPECT_EQ(o.err, c.err) << c.line;
        }
    }
}

TEST(LinePace, APaceOtherThanPacedOrInstantIsRefused) {
    const Outcome script = RunScript("line fast\n");
    EXPECT_EQ(script.status, 2);
    EXPECT_EQ(script.err, "s.zb:1: line takes paced or instant, not 'fast'\n");
    const Outcome option = RunScript("print lamp\n", {"--line", "fast"});
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(option.err.rfind("zeph-bench: --line fast: must be paced or instant\n", 0), 0u) << option.err;
}

} // namespace
} // namespace zeph::bench::test
