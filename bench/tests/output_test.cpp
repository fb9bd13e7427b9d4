// The texts the bench prints, as scripts and goldens depend on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "bench/tests/bench_run.h"
#include "unit/state_table.h"

namespace zeph::bench::test {
namespace {

// These tests run whole bench scripts through RunScript and compare exit status, standard output
// and standard error with the exact text expected. Where a test looks at single lines, Lines cuts
// the output at each line end, so a final line end adds no empty entry and the line counts hold
// exactly.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(Output, StateListsEveryListedVariableByName) {
    const Outcome o = RunScript("connect\nrxframe E5 32 AB CD 7F\nprint state\n", {"--line", "instant"});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> lines = Lines(o.out);
    std::size_t listed = 0;
    // The expected count comes from the table's own flags, so a newly listed variable needs no
    // change here but must print as exactly one line.
    for (const StateVariable& v : AllStateVariables)
        listed += v.listed ? 1 : 0;
    EXPECT_EQ(lines.size(), listed);
    EXPECT_EQ(lines.front(), "PendingEvent=0");
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("CurrentPage=none"));
    EXPECT_TRUE(has("Heading=52651")); // 0xCDAB, as the sensor sent it
    EXPECT_TRUE(has("TxBody=00 00 00 00 00 00 00 00 00 00"));
    std::string payload = "RxPayload=AB CD 7F";
    // The payload prints at its full 50 bytes: three received, then 47 zeros.
    for (int i = 3; i < 50; ++i)
        payload += " 00";
    EXPECT_TRUE(has(payload));
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("FrameBuffer"), std::string::npos);
        EXPECT_EQ(line.find("CloseRequested"), std::string::npos);
    }
}

TEST(Output, LogAndTxHandOutOnlyWhatIsNew) {
    // Frame 1 of the run loop logs the four values; a second look finds nothing.
    const Outcome o =
        RunScript("slider roll -30\non\nwait 80\ndisconnect\nconnect\nwait\nprint log\nprint log\n"
                  "expect log\nprint tx\nwait\nexpect log Pitch:0 Bank:-30 Slip:0 Turn:0\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "Pitch:0\nBank:-30\nSlip:0\nTurn:0\n\n");
    const Outcome failed = RunScript("on\nwait 80\nconnect\nwait\nexpect log Pitch:1\n");
    EXPECT_EQ(failed.status, 1);
    // The expectation is the script's fifth line, and the pending log lines are joined by blanks
    // into one text.
    EXPECT_EQ(failed.err, "s.zb:5: expect log: expected 'Pitch:1', found 'Pitch:0 Bank:0 Slip:0 Turn:0'\n");
}

TEST(Output, ALongOpenPortKeepsTheNewestLogLines) {
    // 50,001 frames with the port open log 200,004 lines, beyond what is kept.
    const Outcome o = RunScript("on\nwait 80\nconnect\nwait 50001\nprint log\n");
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 1u + 100004u);
    // 200,004 lines less 100,000 dropped leave 100,004, with this notice in front. As 100,000 is a
    // multiple of four, the cut falls between frames and the oldest kept line is a Pitch.
    EXPECT_EQ(lines.front(), "(100000 earlier lines dropped)");
    EXPECT_EQ(lines[1], "Pitch:0");
    EXPECT_EQ(lines.back(), "Turn:0");
}

TEST(Output, LcdIsAllClearBeforeTheFirstPresentation) {
    const Outcome o = RunScript("print lcd\n");
    const std::vector<std::string> lines = Lines(o.out);
    // Stops here on a wrong count, because the loop below would pass on no lines at all.
    ASSERT_EQ(lines.size(), 64u);
    for (const std::string& line : lines)
        EXPECT_EQ(line, std::string(114, '.'));
}

} // namespace
} // namespace zeph::bench::test
