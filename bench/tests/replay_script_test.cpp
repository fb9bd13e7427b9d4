// The replay line through the real program: a trace's received side drives
// the instrument in the bench's virtual time, check compares its sent side
// with what the instrument sends, and a bad trace is a script error that
// names the file and the line.
#include <gtest/gtest.h>

#include "bench/tests/bench_run.h"

namespace zeph::bench::test {
namespace {

// From power-on to START CAL on the compass setup page; the next push sends
// the in-flight calibration's start to the compass sensor.
const char* const ToStartCal = "connect\non\nwait 80\npush\nwait 2\nright\nwait\nright\nwait\nright\nwait 2\n"
                               "push\nwait 2\nright\nwait\nright\nwait\nright\nwait\nright\nwait\nright\n"
                               "wait\nright\nwait 2\nexpect Cursor 6\n";

const char* const StartCal = "82 E4 02 34 32 45 83";
const char* const Ack = "82 E5 01 0A 4B 83";

struct ReplayCase {
    const char* name;
    std::string trace;
    const char* line; // the replay line
    const char* after;
    int status;
    const char* message; // part of standard error; empty: none at all
};

std::string Trace(std::initializer_list<std::string> lines) {
    std::string text = "# a trace\n\n";
    for (const std::string& l : lines)
        text += l + " # meaning\n";
    return text;
}

// The command goes out with the push's frame, 40 ms into the replay, and is
// sent again at each tick until the acknowledge comes.
const ReplayCase Cases[] = {
    {"AcknowledgedAsRecorded",
     Trace({"40.000 tx E5", std::string("40.000 tx ") + StartCal, std::string("90.000 rx ") + Ack}),
     "replay t.trace check", "wait 5\nexpect CurrentPage MainDisplayPage\nexpect CompassCalibrating 1\n", 0,
     ""},
    {"ACommandByteChanged",
     Trace({"40.000 tx E5", "40.000 tx 82 E4 02 34 33 44 83", std::string("90.000 rx ") + Ack}),
     "replay t.trace check", "wait 5\n", 1,
     "s.zb:27: replay t.trace: tx at 40.000 ms (t.trace:4): expected 33, sent 32"},
    {"ATransmissionThatNeverCame",
     Trace({"40.000 tx E5", std::string("40.000 tx ") + StartCal, std::string("90.000 rx ") + Ack,
            "95.000 tx E5"}),
     "replay t.trace check", "wait 5\n", 1,
     "replay t.trace: tx at 95.000 ms (t.trace:6): expected E5, nothing sent"},
    {"MoreThanTheTraceSent", Trace({"40.000 tx E5", std::string("40.000 tx ") + StartCal, "150.000 rx 00"}),
     "replay t.trace check", "wait 5\n", 1,
     "replay t.trace: at 120.000 ms the instrument sent E5, where the trace"},
    // Without an answer the replay's ticks run the exchange out: its 20th
    // tick comes 50 passes (2000 ms) on, with a copy of the command at each
    // of the first nine, and the next frame shows COMMS ERROR.
    {"ItsTicksRunAnExchangeOut",
     [] {
         std::string text = Trace({"40.000 tx E5", std::string("40.000 tx ") + StartCal});
         for (int tick = 1; tick <= 9; ++tick)
             text += Trace(
                 {std::to_string(tick) + "00.000 tx E5", std::to_string(tick) + "00.000 tx " + StartCal});
         return text + "3000.000 rx 00\n";
     }(),
     "replay t.trace from 0 check",
     "wait 49\nexpect CommandTicks 19\nwait\nexpect CommandTicks 20\nexpect CurrentPage CompassSetupPage\n"
     "wait\nexpect CurrentPage CommsErrorPage\n",
     0, ""},
    // Without from, a trace that begins late (a window's, counted from its
    // Connect) starts at its first record: the acknowledge comes 50 ms on.
    {"ALateTraceStartsAtItsFirstRecord", Trace({"5000.000 rx 00", std::string("5050.000 rx ") + Ack}),
     "replay t.trace", "wait 5\nexpect CurrentPage MainDisplayPage\nexpect CompassCalibrating 1\n", 0, ""},
    // from and to cut the stretch: the acknowledge falls outside it.
    {"FromToLeaveOutTheAcknowledge", Trace({std::string("90.000 rx ") + Ack, "100.000 rx 00"}),
     "replay t.trace from 91 to 100", "wait 5\nexpect CurrentPage CompassSetupPage\nexpect CommandTicks 1\n",
     0, ""},
    // The same stretch in other units.
    {"FromToInSecondsAndMilliseconds", Trace({std::string("90.000 rx ") + Ack, "100.000 rx 00"}),
     "replay t.trace from 0.091s to 100ms",
     "wait 5\nexpect CurrentPage CompassSetupPage\nexpect CommandTicks 1\n", 0, ""},
    {"ToInMinutesTakesTheAcknowledge", Trace({std::string("90.000 rx ") + Ack, "100.000 rx 00"}),
     "replay t.trace from 89.5 to 0.0015m", "wait 5\nexpect CurrentPage MainDisplayPage\n", 0, ""},
    // While the port is closed nothing arrives.
    {"NothingArrivesOnAClosedPort", Trace({std::string("90.000 rx ") + Ack}), "disconnect\nreplay t.trace",
     "wait 5\nexpect CurrentPage CompassSetupPage\n", 0, ""},
};

class ReplayScript : public testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayScript, Runs) {
    const ReplayCase& c = GetParam();
    const std::string folder = MakeFolder();
    WriteText(folder + "/t.trace", c.trace);
    const Outcome o = RunScript(std::string(ToStartCal) + c.line + "\npush\n" + c.after, {}, folder);
    EXPECT_EQ(o.status, c.status) << o.err;
    if (c.message[0] == '\0') {
        EXPECT_EQ(o.err, "");
    } else {
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Bench, ReplayScript, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<ReplayCase>& param) { return param.param.name; });

struct TraceError {
    const char* name;
    const char* trace; // the file's text; nullptr: no file at all
    const char* line;
    const char* message;
};

// Every script prints first, so empty output shows that nothing ran.
const TraceError TraceErrors[] = {
    {"BadHexByte", "0.000 rx 82 E5\n1.000 rx 8G\n", "replay t.trace", "s.zb:2: t.trace:2: bad hex byte '8G'"},
    {"TimeGoesBack", "# x\n5.000 rx 82\n4.999 rx 83\n", "replay t.trace",
     "s.zb:2: t.trace:3: time 4.999 goes back before 5.000 of line 2"},
    {"UnknownDirection", "0.000 up 82\n", "replay t.trace",
     "s.zb:2: t.trace:1: unknown direction 'up' (rx or tx)"},
    {"FourDecimals", "0.5000 rx 82\n", "replay t.trace", "s.zb:2: t.trace:1: bad time '0.5000'"},
    {"NoSuchFile", nullptr, "replay t.trace",
     "s.zb:2: cannot read the trace t.trace: No such file or directory"},
    {"AFolder", nullptr, "replay .", "s.zb:2: cannot read the trace .:"},
    {"NoFileNamed", "0.000 rx 82\n", "replay", "s.zb:2: 'replay' needs a trace file"},
    {"FromAfterTo", "0.000 rx 82\n", "replay t.trace from 2.5 to 1", "s.zb:2: from 2.500 is after to 1.000"},
    {"FromWithFourDecimals", "0.000 rx 82\n", "replay t.trace from 1.2345",
     "s.zb:2: bad time '1.2345' (milliseconds, up to three decimals)"},
    {"NegativeTo", "0.000 rx 82\n", "replay t.trace to -1", "s.zb:2: bad time '-1'"},
    {"FromInAnUnknownUnit", "0.000 rx 82\n", "replay t.trace from 1.5h",
     "s.zb:2: bad time '1.5h' (milliseconds, up to three decimals)"},
    {"ToFinerThanAMicrosecond", "0.000 rx 82\n", "replay t.trace to 0.0001ms",
     "s.zb:2: bad time '0.0001ms' (a time: milliseconds, or a number with its unit (200ms, 1.5s, 5m))"},
    // What a terminal would act on reaches it escaped.
    {"EscapedByte", "0.000 rx \x1b]0;x\x07\n", "replay t.trace",
     "s.zb:2: t.trace:1: bad hex byte '\\x1b]0;x\\x07'"},
    {"EscapedFileName", nullptr, "replay \x1b[2J.trace",
     "s.zb:2: cannot read the trace \\x1b[2J.trace: No such file"},
};

class ReplayTraceError : public testing::TestWithParam<TraceError> {};

TEST_P(ReplayTraceError, IsAScriptErrorNamingFileAndLine) {
    const TraceError& e = GetParam();
    const std::string folder = MakeFolder();
    if (e.trace != nullptr) WriteText(folder + "/t.trace", e.trace);
    const Outcome o = RunScript(std::string("print Contrast\n") + e.line + "\n", {}, folder);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(e.message), std::string::npos) << o.err;
}

INSTANTIATE_TEST_SUITE_P(Bench, ReplayTraceError, testing::ValuesIn(TraceErrors),
                         [](const testing::TestParamInfo<TraceError>& param) { return param.param.name; });

// A mismatch names its trace as every message names a file: escaped, so that
// a name cannot drive the terminal.
TEST(ReplayScript, AMismatchNamesItsTraceEscaped) {
    const std::string folder = MakeFolder();
    WriteText(folder + "/t\x1b]0;x\x07.trace",
              Trace({"40.000 tx E5", "40.000 tx 82 E4 02 34 33 44 83", std::string("90.000 rx ") + Ack}));
    const Outcome o =
        RunScript(std::string(ToStartCal) + "replay t\x1b]0;x\x07.trace check\npush\nwait 5\n", {}, folder);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("replay t\\x1b]0;x\\x07.trace: tx at 40.000 ms (t\\x1b]0;x\\x07.trace:4): "
                         "expected 33, sent 32"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(o.err.find('\x1b'), std::string::npos) << o.err;
}

// A recording cut short ends in a line without its line end: the rest plays,
// and the cut line is named.
TEST(ReplayScript, ACutLastLineIsLeftOutAndTold) {
    const std::string folder = MakeFolder();
    WriteText(folder + "/t.trace", "0.000 rx 82 E5 04 32 2C 01 01 5A 83\n5.000 rx 82 E5 04 3");
    const Outcome o =
        RunScript("connect\nreplay t.trace\nwait 5\nexpect Heading 300\n", {"--line", "instant"}, folder);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(
        o.err,
        "s.zb:2: warning: t.trace:2: the last line has no line end (a recording cut short?); left out\n");
}

// The replay's ticks take the place of a timed wait's only while passes run.
TEST(ReplayScript, ItsClockAndATimedWaitShareTheTimer) {
    const std::string folder = MakeFolder();
    WriteText(folder + "/t.trace", "0.000 rx 00\n5000.000 rx 00\n");
    const Outcome o = RunScript("replay t.trace\nwait 300ms\nexpect CommandTicks 3\non\nwait 80\n"
                                "expect CommandTicks 35\nwait 500ms\nexpect CommandTicks 40\n",
                                {}, folder);
    EXPECT_EQ(o.status, 0) << o.err;
}

TEST(ReplayScript, AFileNameMayHoldBlanksAndTheWordsAfterItComeInAnyOrder) {
    const std::string folder = MakeFolder();
    WriteText(folder + "/a trace.txt", "0.000 rx 82 E5 04 32 2C 01 01 5A 83\n");
    const Outcome o = RunScript("connect\nreplay a trace.txt check to 10 from 0\nexpect Heading 300\n",
                                {"--line", "instant"}, folder);
    EXPECT_EQ(o.status, 0) << o.err;
}

} // namespace
} // namespace zeph::bench::test
