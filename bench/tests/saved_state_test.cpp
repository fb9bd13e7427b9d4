// save state and load state in the bench: refused, with the reason, where the
// unit's own stack holds part of its state; a state that cannot be loaded
// leaves the running unit as it was; a state loaded into a running unit
// takes its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bench/executor.h"
#include "bench/script_parser.h"
#include "bench/tests/bench_run.h"

namespace zeph::bench::test {
namespace {

// From power-on to the bump factor page at HIGH, with the timer ticking once
// a pass; the next push sends the factor and waits 20 ticks for the answer.
const char* const ToBumpFactorHigh =
    "line instant\nconnect\non\nwait 80\nautotick 1\npush\nwait 2\nright\nwait\n"
    "right\nwait 2\npush\nwait 2\nright\nwait\nright\nwait\nright\nwait\nright\n"
    "wait 2\npush\nwait 2\nright\nwait\nf1\nwait\nright\nwait 2\n";

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(SaveState, RefusedWhereTheUnitsOwnStackHoldsTheRest) {
    const struct {
        const char* where;
        std::string before;
        const char* says;
    } cases[] = {
        {"in the splash", "on\nwait 10\n", "the unit is inside its splash"},
        {"in a nested power-on", "on\nwait 85\non\nwait 85\n", "the unit is inside a nested power-on"},
        {"in a command exchange", std::string(ToBumpFactorHigh) + "push\nwait 3\n",
         "the unit is inside a command exchange"},
        {"while a replay plays", "connect\non\nwait 85\nreplay t.trace\nwait 2\n", "a replay is playing"},
    };
    for (const auto& c : cases) {
        const std::string folder = MakeFolder();
        WriteText(folder + "/t.trace", "# a trace\n500.000 rx 00\n2500.000 rx 00\n");
        const Outcome o = RunScript(c.before + "save state s.state\nprint PowerOnDepth\n", {}, folder);
        EXPECT_EQ(o.status, 2) << c.where;
        const std::string line = "s.zb:" + std::to_string(Lines(c.before) + 1) + ": save state: " + c.says;
        EXPECT_NE(o.err.find(line), std::string::npos) << c.where << ": " << o.err;
        EXPECT_NE(o.err.find("a state is taken only at the end of a frame"), std::string::npos) << c.where;
        EXPECT_FALSE(std::filesystem::exists(folder + "/s.state")) << c.where;
        EXPECT_EQ(o.out, "") << c.where << ": a line ran after the refusal";
    }
}

// Takes a script's prints and errors in place of standard output, so that
// the run goes on after an error as a served bench's does.
class Taken final : public Controller {
  public:
    std::string printed;
    std::vector<std::string> errors;
    const Command* Next() override { return nullptr; }
    void Printed(const std::string& text) override { printed += text; }
    void Failed(const Failure& f) override { errors.push_back(f.message); }
    void Noted(const std::string&) override {}
    void Erred(const std::string& message) override { errors.push_back(message); }
};

Taken RunTaken(const std::string& text, const std::string& folder) {
    Script script;
    std::string error;
    EXPECT_TRUE(ParseScript(text, "s.zb", folder, script, error)) << error;
    Taken taken;
    Executor(script, RunOptions{}, &taken).Run();
    return taken;
}

std::string WithLine(std::string text, const std::string& line, const std::string& by) {
    const std::size_t at = text.find("\n" + line) + 1;
    return text.replace(at, text.find('\n', at) - at, by);
}

TEST(LoadState, ABadStateLeavesTheRunningUnitAsItWas) {
    const std::string folder = MakeFolder();
    // A good state of another screen: the compass display with a slider moved.
    ASSERT_EQ(
        RunScript("on\nwait 85\nright\nslider pitch 12\nwait 2\nsave state good.state\n", {}, folder).status,
        0);
    const std::string good = ReadText(folder + "/good.state");
    const struct {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        // Each fault lies after the unit's variables, which a half load would have taken.
        {"damaged near its end", WithLine(good, "faults", "faults 0 0 0 0 zz"), "is not a hex number"},
        {"cut short", good.substr(0, good.size() - 200), "cut short"},
        {"of another version", WithLine(good, "zeph ", "zeph 0.0.1"), "saved by ZEPH 0.0.1"},
    };
    const std::string run = "on\nwait 85\nslider roll 30\nwait 2\n";
    const std::string looks = "print state\nprint lcd\nprint lamp\nwait 3\nprint lcd\n";
    const Taken unloaded = RunTaken(run + looks, folder);
    ASSERT_TRUE(unloaded.errors.empty());
    for (const auto& c : cases) {
        WriteText(folder + "/bad.state", c.text);
        const Taken loaded = RunTaken(run + "load state bad.state\n" + looks, folder);
        ASSERT_EQ(loaded.errors.size(), 1u) << c.what;
        EXPECT_NE(loaded.errors[0].find("load state: "), std::string::npos) << c.what;
        EXPECT_NE(loaded.errors[0].find(c.says), std::string::npos) << c.what << ": " << loaded.errors[0];
        EXPECT_EQ(loaded.printed, unloaded.printed) << c.what;
    }
}

TEST(LoadState, IntoARunningUnitTakesItsPlace) {
    const std::string folder = MakeFolder();
    const Outcome saved = RunScript(
        "on\nwait 85\nright\nslider pitch 12\nwait 2\nsave state s.state\nwait 3\nprint lcd\n", {}, folder);
    ASSERT_EQ(saved.status, 0) << saved.err;
    // Another unit on another screen, loaded at the end of a frame: it goes on as the saved one went on.
    const Outcome loaded =
        RunScript("on\nwait 85\nslider roll 45\nwait 7\nload state s.state\nwait 3\nprint lcd\n", {}, folder);
    EXPECT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(loaded.out, saved.out);
    // A state of a unit that was off does not load into one that is on.
    ASSERT_EQ(RunScript("save state off.state\n", {}, folder).status, 0);
    const Outcome refused = RunScript("on\nwait 85\nload state off.state\n", {}, folder);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("s.zb:3: load state: the unit is on and the state's was off"),
              std::string::npos)
        << refused.err;
}

// --state-on-failure: the whole run at its first failed check, NAME.state
// beside the pictures; on by default with --artifacts.
TEST(StateOnFailure, SavesTheRunAtItsFirstFailedCheck) {
    // The knob turned once, then a check that fails, then the knob again:
    // the state is the moment of the check, with the display turned once.
    const std::string failing =
        "on\nwait 85\nright\nwait 2\nexpect MainDisplay 0\nright\nwait 5\nexpect MainDisplay 0\n";
    const struct {
        const char* what;
        std::vector<std::string> options;
        const char* written; // from the run's folder; empty: none
    } cases[] = {
        {"with --artifacts", {"--artifacts", "out"}, "out/s.state"},
        {"turned off", {"--artifacts", "out", "--state-on-failure", "off"}, ""},
        {"without --artifacts", {}, ""},
        {"turned on without --artifacts", {"--state-on-failure", "on"}, "s.state"},
    };
    for (const auto& c : cases) {
        const std::string folder = MakeFolder();
        const Outcome o = RunScript(failing, c.options, folder);
        EXPECT_EQ(o.status, 1) << c.what;
        if (c.written[0] == '\0') {
            EXPECT_FALSE(std::filesystem::exists(folder + "/out/s.state") ||
                         std::filesystem::exists(folder + "/s.state"))
                << c.what;
            EXPECT_EQ(o.err.find("state:"), std::string::npos) << c.what;
            continue;
        }
        EXPECT_NE(o.err.find("s.zb:5: expected MainDisplay=0, found MainDisplay=1\n  state: " +
                             std::string(c.written) + "\n"),
                  std::string::npos)
            << c.what << ": " << o.err;
        const Outcome loaded =
            RunScript(std::string("load state ") + c.written + "\nprint MainDisplay\n", {}, folder);
        EXPECT_EQ(loaded.out, "MainDisplay=1\n") << c.what << ": " << loaded.err;
    }
}

// A check that fails inside a command exchange: the state is the first end
// of a frame after it, once the exchange has given up.
TEST(StateOnFailure, InsideAnExchangeWaitsForTheEndOfAFrame) {
    const std::string folder = MakeFolder();
    const std::string before = std::string(ToBumpFactorHigh) + "push\nwait 3\n";
    const Outcome o =
        RunScript(before + "expect CurrentPage DonePage\nwait 30\n", {"--artifacts", "out"}, folder);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(
        o.err.find("state: out/s.state (at the first end of a frame after this line: the unit is inside a "
                   "command exchange"),
        std::string::npos)
        << o.err;
    // Unanswered, the exchange gives up after its 20 ticks: COMMS ERROR, as
    // tests/scripts/menus_horizon_requests.zb has it.
    const Outcome loaded =
        RunScript("load state out/s.state\nprint CurrentPage\nwait\nprint PowerOnDepth\n",
                  {}, folder);
    EXPECT_EQ(loaded.out, "CurrentPage=CommsErrorPage\nPowerOnDepth=1\n") << loaded.err;
}

} // namespace
} // namespace zeph::bench::test
