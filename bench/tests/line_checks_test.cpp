// What scripts say about the line: expect frames, expect frame, wait until
// frame, clear frames and expect health, through the real program.
#include <gtest/gtest.h>

#include "bench/tests/bench_run.h"

namespace zeph::bench::test {
namespace {

// From power-on to START CAL on the compass setup page, 25 lines.
const std::string ToStartCal = "connect\non\nwait 80\npush\nwait 2\nright\nwait\nright\nwait\nright\nwait 2\n"
                               "push\nwait 2\nright\nwait\nright\nwait\nright\nwait\nright\nwait\nright\n"
                               "wait\nright\nwait 2\n";
// START CAL pushed: the display sends its claim byte and the start of the
// in-flight calibration (command 18) to the compass sensor, again at each
// of the next nine ticks while no answer comes; 29 lines.
const std::string StartCalSent = ToStartCal + "autotick 1\npush\nwait 10\nautotick 0\n";

// The compass sensor's acknowledge as the display reads it, and the same
// frame with its checksum one off (the protocol's sum of the body's bytes
// would make it 4B).
const char* const Ack = "rx 82 E5 01 0A 4B 83\n";
const char* const AckBadChecksum = "rx 82 E5 01 0A 4C 83\n";

struct LineCase {
    const char* name;
    std::string after; // lines after StartCalSent
    const char* err;   // the whole of standard error
};

const LineCase Cases[] = {
    {"CountsWhatWasSent",
     "expect frames tx claim = 10\nexpect frames tx command:18 = 10\nexpect frames tx command >= 10\n"
     "expect frame tx command:18 ok\nexpect frames any any = 20\nexpect frames rx any = 0\n"
     "expect frames tx any bad = 0\n",
     ""},
    {"AFailureSaysWhatTheLineHad", "expect frame tx command:16\n",
     "s.zb:30: expected 1 or more tx command:16, the line had 0 (20 tx: claim, command:18, claim, "
     "command:18, "
     "claim, command:18, claim, command:18, and 12 more)\n"},
    {"EveryComparison",
     "expect frames tx claim != 10\nexpect frames tx claim < 10\nexpect frames tx claim > 10\n"
     "expect frames tx claim <= 9\nexpect frames tx claim >= 11\nexpect frames tx claim < 11\n",
     "s.zb:30: expected other than 10 tx claim, the line had 10 (20 tx: claim, command:18, claim, "
     "command:18, "
     "claim, command:18, claim, command:18, and 12 more)\n"
     "s.zb:31: expected fewer than 10 tx claim, the line had 10 (20 tx: claim, command:18, claim, "
     "command:18, "
     "claim, command:18, claim, command:18, and 12 more)\n"
     "s.zb:32: expected more than 10 tx claim, the line had 10 (20 tx: claim, command:18, claim, command:18, "
     "claim, command:18, claim, command:18, and 12 more)\n"
     "s.zb:33: expected 9 or fewer tx claim, the line had 10 (20 tx: claim, command:18, claim, command:18, "
     "claim, command:18, claim, command:18, and 12 more)\n"
     "s.zb:34: expected 11 or more tx claim, the line had 10 (20 tx: claim, command:18, claim, command:18, "
     "claim, command:18, claim, command:18, and 12 more)\n"},
    {"ClearForgetsTheRecordsSoFar",
     std::string("clear frames\nexpect frames any any = 0\n") + Ack + AckBadChecksum +
         "wait\nexpect frames rx ack = 2\nexpect frames rx ack ok = 1\nexpect frames rx ack bad = 1\n"
         "expect frames rx any checksum = 1\nexpect frames rx any end = 0\nexpect frames rx ack bad = 0\n",
     "s.zb:40: expected exactly 0 rx ack bad, the line had 1 (2 rx: ack, ack (bad checksum))\n"},
    // A record that came before the wait began does not end it, and the
    // failure says so; one of another kind is only listed.
    {"WaitUntilFrameCountsFromItsStart", std::string(Ack) + "wait until frame rx ack within 2\n",
     "s.zb:31: wait until frame rx ack: none came after 2 passes; 1 came before the wait began, and the wait "
     "counts from its start (the line had 1 rx: ack)\n"},
    {"WaitUntilFrameSaysHowManyCameBefore",
     std::string(Ack) + Ack + AckBadChecksum + "wait until frame rx ack ok within 80ms\n",
     "s.zb:33: wait until frame rx ack ok: none came after 80 ms; 2 came before the wait began, and the wait "
     "counts from its start (the line had 3 rx: ack, ack, ack (bad checksum))\n"},
    {"WaitUntilFrameOfAnotherKindIsOnlyListed", std::string(Ack) + "wait until frame rx heading within 2\n",
     "s.zb:31: wait until frame rx heading: none came after 2 passes (the line had 1 rx: ack)\n"},
    {"WaitUntilFrameInVirtualTime", "wait until frame rx heading within 200ms\n",
     "s.zb:30: wait until frame rx heading: none came after 200 ms (the line had 0 rx)\n"},
    // Each kind word takes every form of its kind: noise, attitude 16 and
    // 7, headings too short, without and with tilt, raw data, an
    // acknowledge, two messages of no known id, and a frame cut short before
    // its body.
    {"KindWordsTakeEveryForm",
     "rx 01 02\nwait\nrxframe E5 37 00 01 00 02 00 00 00 03 00 01 00 2C 01 00 00\nwait\n"
     "rxframe E5 37 01 00 02 00 00 00\nwait\nrxframe E5 32 2C\nwait\nrxframe E5 32 2C 01\nwait\n"
     "rxframe E5 32 2C 01 02\nwait\nrxframe E5 33 01 00 02 00 03 00 04 00 05 00 06 00\nwait\n"
     "rxframe E5 0A\nwait\nrxframe E5 63\nwait\nrxframe E5 64\nwait\nrx 82 E5\ntick 3\n"
     "expect frames rx any = 11\nexpect frames rx noise = 1\nexpect frames rx attitude = 2\n"
     "expect frames rx heading = 3\nexpect frames rx raw = 1\nexpect frames rx ack = 1\n"
     "expect frames rx unknown = 2\nexpect frames rx fragment = 1\nexpect frames rx command = 0\n"
     "expect frames rx claim = 0\n",
     ""},
    // The acknowledge is the compass sensor's; one pass (40 ms) later its
    // age is 40 ms, and 500 ms on 540 ms.
    {"HealthCountsBadFramesAndAges",
     std::string(Ack) + AckBadChecksum +
         "wait\nexpect health bad = 1\nexpect health compass_fps = 1\nexpect health attitude_fps = 0\n"
         "expect health compass_age_ms = 40\nwait 500ms\nexpect health age_ms >= 500\n"
         "expect health age_ms < 600\nexpect health attitude_age_ms = 0\n",
     "s.zb:40: expected health attitude_age_ms = 0, found no good frame from that sensor yet\n"},
    // A good acknowledge, half a second of silence, then a spoilt one: the
    // spoilt frame is counted bad and leaves the sensor's age growing: 40 ms
    // for the pass after the good one, 520 for the 13 passes of wait 500ms,
    // and 40 for the pass after the spoilt one, 600 ms. The health line a
    // failure shows says the same.
    {"ASpoiltFrameAfterAPauseLeavesTheAgeGrowing",
     std::string(Ack) + "wait\nwait 500ms\n" + AckBadChecksum +
         "wait\nexpect health compass_age_ms = 600\nexpect health age_ms = 600\nexpect health bad = 1\n"
         "expect health bad = 0\n",
     "s.zb:38: expected health bad = 0, found 1 (no data from the attitude sensor for 4 s \xC2\xB7 compass "
     "1/s "
     "0.6 s \xC2\xB7 1 bad)\n"},
    // Ten acknowledges at once: 60 bytes of ten bits, 600 of the line's 19200
    // bits a second (3.1 %), for a second; the display's commands go on.
    {"HealthGivesTheLineLoad",
     std::string(Ack) + Ack + Ack + Ack + Ack + Ack + Ack + Ack + Ack + Ack +
         "wait\nexpect health rx_load_percent = 3\nexpect health tx_load_percent >= 1\nwait 900ms\n"
         "expect health rx_load_percent = 3\nwait 200ms\nexpect health rx_load_percent = 0\n",
     ""},
    // Twenty-two acknowledges: 132 bytes of a start bit, eight data bits and
    // a stop bit, 1320 of 19200 bits (6.875 %, 7 in whole percent); counted at
    // eight bits a byte they would be 5.5 %, and cut off rather than rounded 6.
    {"HealthCountsTenBitsAByte",
     [] {
         std::string acks;
         for (int i = 0; i < 22; ++i)
             acks += Ack;
         return acks + "wait\nexpect health rx_load_percent = 7\n";
     }(),
     ""},
};

class LineChecks : public testing::TestWithParam<LineCase> {};

TEST_P(LineChecks, HoldOrFailWithWhatTheLineHad) {
    const LineCase& c = GetParam();
    // The cases' passes and ages are those of an instant line.
    const Outcome o = RunScript(StartCalSent + c.after, {"--line", "instant"});
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.status, c.err[0] == '\0' ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Bench, LineChecks, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<LineCase>& param) { return param.param.name; });

TEST(LineChecks, WaitUntilFrameGoesOnInThePassThatSendsIt) {
    // The push's frame sends the command; without ticks nothing follows it.
    const Outcome o = RunScript(
        ToStartCal + "push\nwait until frame tx command:18 within 1\nexpect frames tx command:18 = 1\n"
                     "wait until frame tx command:16 within 5\n");
    EXPECT_EQ(o.err,
              "s.zb:29: wait until frame tx command:16: none came after 5 passes (the line had 2 tx: claim, "
              "command:18)\n");
    EXPECT_EQ(o.status, 1);
}

// A long run: a replayed trace of one acknowledge a millisecond, the display
// connected. Past the bench's record limit (it keeps the newest 200000) a
// wait until frame still sees the next one come, and the count still holds
// the records kept. Each length is a test of its own, so that they run side
// by side.
class ManyRecords : public testing::TestWithParam<int> {};

TEST_P(ManyRecords, WaitUntilFrameMatchesAfterManyRecords) {
    const int records = GetParam();
    const std::string folder = MakeFolder();
    std::string trace;
    for (int i = 0; i < records; ++i)
        trace += std::to_string(i) + " rx 82 E5 01 0A 4B 83\n";
    WriteText(folder + "/acks.trace", trace);
    // The wait begins 200 ms before the trace's last record.
    const Outcome o =
        RunScript("on\nwait 80\nconnect\nreplay acks.trace\nwait " + std::to_string(records - 200) +
                      "ms\nwait until frame rx ack ok within 2\nexpect frames rx ack ok >= 1\n",
                  {}, folder);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
}

INSTANTIATE_TEST_SUITE_P(LineChecks, ManyRecords, testing::Values(1000, 199'999, 200'001, 450'000),
                         [](const testing::TestParamInfo<int>& length) {
                             return "Records" + std::to_string(length.param);
                         });

TEST(LineChecks, BadLinesAreScriptErrorsThatSayWhy) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"expect frames up claim = 1", "unknown direction 'up' (rx, tx or any)"},
        {"expect frames tx bogus = 1", "unknown kind 'bogus' (any, heading, attitude, raw, command, "
                                       "command:N, ack, claim, unknown, fragment, "
                                       "noise)"},
        {"expect frames tx command:20 = 1", "'command:20': a command kind is 0 to 19"},
        {"expect frames tx claim fine = 1",
         "unknown verdict 'fine' (ok, bad, checksum, end, long, short, other-unit, noise)"},
        {"expect frames tx claim =< 1", "unknown comparison '=<'"},
        {"expect frames tx claim = x", "bad number 'x'"},
        {"expect frames tx claim", "expect frames takes DIR KIND [VERDICT] OP N"},
        {"expect frame tx", "a frame is given as DIR KIND [VERDICT]"},
        {"wait until frame rx heading within 0", "within 0 is outside"},
        {"clear lines", "clear takes frames"},
        {"expect health speed = 1", "unknown health figure 'speed' (bad, attitude_fps"},
        {"expect health bad 1", "expect health takes NAME OP VALUE"},
    };
    for (const auto& c : cases) {
        const Outcome o = RunScript(std::string(c.line) + "\n");
        EXPECT_EQ(o.status, 2) << c.line;
        EXPECT_NE(o.err.find(std::string("s.zb:1: ") + c.message), std::string::npos) << c.line << "\n"
                                                                                      << o.err;
    }
}

} // namespace
} // namespace zeph::bench::test
