// What a run exercised of the unit: the totals come from the unit's tables,
// the counts of a small suite are counted here by hand, and a merged file is
// the same whatever the order and the split of its parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "bench/coverage.h"
#include "bench/coverage_report.h"
#include "bench/tests/bench_run.h"
#include "lcd/framebuffer.h"

namespace zeph::bench::test {
namespace {

using Json = nlohmann::json;

// Into the main menu and along it: the knob right and back.
const char* const KeysScript = "on\nwait 80\npush\nwait 2\nright\nwait 2\nleft\nwait 2\n";

// The bump factor page, with the port open, from the main display: the main menu, two rows down
// to HORIZON SETUP, four rows down to BUMP FACTOR, one entry to the right. The line is
// instant: an answer is there in the pass that gives it.
const char* const ToBumpFactor =
    "connect\nline instant\non\nwait 80\nautotick 1\npush\nwait 2\nright\nwait 1\nright\nwait 2\n"
    "push\nwait 2\nright\nwait 1\nright\nwait 1\nright\nwait 1\nright\nwait 2\n"
    "push\nwait 2\nright\nwait 2\n";
// Sent ten times unanswered: COMMS ERROR after 20 ticks; F2 goes back.
const std::string Unanswered = std::string(ToBumpFactor) + "push\nwait 25\nf2\nwait 2\n";
// Answered after the third copy: DONE; F2 goes back.
const std::string Answered = std::string(ToBumpFactor) + "push\nwait 3\nrxframe E5 0A\nwait 2\nf2\nwait 2\n";

Json ReadJson(const std::string& path) {
    return Json::parse(ReadText(path), nullptr, false);
}

std::uint64_t CountIn(const Json& file, const std::string& name) {
    const auto& counts = file.at("counts");
    return counts.contains(name) ? counts.at(name).get<std::uint64_t>() : 0;
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// The three scripts of the small suite, written to folder.
std::vector<std::string> SmallSuite(const std::string& folder) {
    WriteText(folder + "/keys.zb", KeysScript);
    WriteText(folder + "/unanswered.zb", Unanswered);
    WriteText(folder + "/answered.zb", Answered);
    return {"keys.zb", "unanswered.zb", "answered.zb"};
}

TEST(CoverageTotals, ComeFromTheUnitsTables) {
    // Counted in the unit's description: 16 page routines, 5 key events on
    // each, 18 settings that power-on gives their defaults, 20 command kinds;
    // 12 message forms (acknowledge; heading too short, without and with the
    // tilt byte; raw data too short, without and with Z; attitude 7, 16, 18
    // and undecoded; an unknown id), each whole or spoilt in 5 ways; 3 display
    // modes, 5 compass styles, 2 lamp colours; splash, power-off, nested
    // power-on and its restart at the deepest nesting.
    EXPECT_EQ(
        FirstLine(CoverageSummary(Coverage{})),
        "pages 0/16 · key events on pages 0/80 · key events in edit mode 0/0 · settings changed 0/18 · "
        "settings back to their power-on value 0/18 · commands sent 0/20 · commands acknowledged 0/20 · "
        "commands that ran out unanswered 0/20 · message forms received whole 0/12 · message forms by "
        "verdict 0/72 · display modes 0/3 · compass styles 0/5 · lamp colours 0/2 · power 0/4");
    // A page seen in edit mode brings its five key events in edit mode.
    Coverage edited;
    edited.Count("page CompassSetupPage in edit mode");
    edited.Count("F2 on CompassSetupPage in edit mode");
    const std::string summary = CoverageSummary(edited);
    EXPECT_NE(summary.find("key events in edit mode: 1/5 (20.0 %)\n  never: F1 on CompassSetupPage in edit "
                           "mode, push on CompassSetupPage in edit mode, knob right on CompassSetupPage in "
                           "edit mode, knob left on CompassSetupPage in edit mode\n"),
              std::string::npos)
        << summary;
}

TEST(Coverage, ASmallSuiteCountsWhatItsScriptsDid) {
    const std::string folder = MakeFolder();
    std::vector<std::string> args = SmallSuite(folder);
    args.insert(args.begin(), {"-j", "3", "--coverage", "suite.json"});
    const Outcome run = RunBench(args, folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const Json file = ReadJson(folder + "/suite.json");
    ASSERT_FALSE(file.is_discarded());
    // Counted from the scripts: each script one push on the main display,
    // the knob right once in keys.zb and twice in the others on the main
    // menu, ...
    const struct {
        const char* name;
        std::uint64_t count;
    } cases[] = {
        {"push on MainDisplayPage", 3},
        {"knob right on MainMenuPage", 5},
        {"knob left on MainMenuPage", 1},
        {"push on MainMenuPage", 2},
        {"knob right on HorizonSetupPage", 8},
        {"push on HorizonSetupPage", 2},
        {"knob right on BumpFactorPage", 2},
        {"push on BumpFactorPage", 2},
        {"F2 on CommsErrorPage", 1},
        {"F2 on DonePage", 1},
        {"F2 on MainMenuPage", 0},
        // Ten copies unanswered, three before the answer; one outcome each.
        {"command 12 bump factor sent", 13},
        {"command 12 bump factor ran out unanswered", 1},
        {"command 12 bump factor acknowledged", 1},
        {"command 12 bump factor sent without an exchange", 0},
        {"message acknowledge ok", 1},
        // Each script's power-on gives it the default again.
        {"setting BumpFactorIndex changed", 2},
        {"setting BumpFactorIndex back to its power-on value", 0},
        {"setting Contrast changed", 0},
        {"splash", 3 * 80},
        {"lamp red", 0},
        {"power-off", 0},
        {"nested power-on", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountIn(file, c.name), c.count) << c.name;
    EXPECT_GT(CountIn(file, "display attitude"), 0u);
    EXPECT_GT(CountIn(file, "lamp maroon"), 0u);

    const Outcome report = RunBench({"--coverage-report", "suite.json", "--html", "page.html"}, folder);
    ASSERT_EQ(report.status, 0) << report.err;
    // Six pages: the main display, the main menu, horizon setup, the bump
    // factor, COMMS ERROR and DONE; ten of their key events, as above; no
    // edit mode; one setting; one command, answered once and run out once;
    // one message form, whole; the attitude display; the dark red lamp; the splash.
    EXPECT_EQ(
        FirstLine(report.out),
        "pages 6/16 · key events on pages 10/80 · key events in edit mode 0/0 · settings changed 1/18 · "
        "settings back to their power-on value 0/18 · commands sent 1/20 · commands acknowledged 1/20 · "
        "commands that ran out unanswered 1/20 · message forms received whole 1/12 · message forms by "
        "verdict 1/72 · display modes 1/3 · compass styles 0/5 · lamp colours 1/2 · power 1/4");
    EXPECT_NE(report.out.find("commands sent: 1/20 (5.0 %)\n"), std::string::npos) << report.out;
    const std::string page = ReadText(folder + "/page.html");
    const auto occurrences = [&page](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(occurrences("<img alt="), 6u);
    EXPECT_EQ(occurrences("never entered"), 10u);
}

TEST(Coverage, AKeyCountsOnThePageThatTookIt) {
    const struct {
        const char* script;
        const char* taken; // the key event counted once
        const char* notCounted;
    } cases[] = {
        // Pressed during the splash, held, and taken by the main display's first frame.
        {"on\nwait 10\npush\nwait 75\n", "push on MainDisplayPage", "push on none"},
        // Two keys in one pass: the second is lost, the first taken.
        {"on\nwait 80\npush\nf1\nwait 2\n", "push on MainDisplayPage", "F1 on MainDisplayPage"},
        // Pressed while the bump factor's exchange waits: lost, not taken on COMMS ERROR.
        {"", "push on BumpFactorPage", "F1 on CommsErrorPage"},
    };
    for (const auto& c : cases) {
        const std::string folder = MakeFolder();
        const std::string script = *c.script != 0 ? std::string(c.script)
                                                  : std::string(ToBumpFactor) + "push\nwait 5\nf1\nwait 25\n";
        WriteText(folder + "/s.zb", script);
        const Outcome run = RunBench({"--coverage", "c.json", "s.zb"}, folder);
        ASSERT_EQ(run.status, 0) << run.err;
        const Json file = ReadJson(folder + "/c.json");
        EXPECT_EQ(CountIn(file, c.taken), 1u) << script;
        EXPECT_EQ(CountIn(file, c.notCounted), 0u) << script;
    }
}

TEST(Coverage, ASettingCountsAsChangedAndAsBackEachTimeItCrosses) {
    // ToBumpFactor leaves the bump factor one entry to the right of its power-on value.
    const struct {
        const char* more;
        std::uint64_t changed, back;
    } cases[] = {
        {"", 1, 0},
        {"left\nwait 2\n", 1, 1},
        {"left\nwait 2\nright\nwait 2\nright\nwait 2\n", 2, 1},
        // A new power-on gives the default again: no change to count back.
        {"off\nwait 2\non\nwait 85\n", 1, 0},
    };
    for (const auto& c : cases) {
        const std::string folder = MakeFolder();
        WriteText(folder + "/s.zb", std::string(ToBumpFactor) + c.more);
        const Outcome run = RunBench({"--coverage", "c.json", "s.zb"}, folder);
        ASSERT_EQ(run.status, 0) << run.err;
        const Json file = ReadJson(folder + "/c.json");
        EXPECT_EQ(CountIn(file, "setting BumpFactorIndex changed"), c.changed) << c.more;
        EXPECT_EQ(CountIn(file, "setting BumpFactorIndex back to its power-on value"), c.back) << c.more;
    }
}

TEST(Coverage, PowerCountsTheRunLoopsThatEnded) {
    const struct {
        const char* script;
        std::uint64_t poweredOff;
        std::uint64_t nested; // frames drawn by a power-on inside another
    } cases[] = {
        {"on\nwait 80\noff\nwait 2\n", 1, 0},
        // OFF during the splash does nothing.
        {"on\nwait 10\noff\nwait 80\n", 0, 0},
        {"on\nwait 85\non\nwait 85\noff\nwait 2\noff\nwait 2\n", 2, 1},
    };
    for (const auto& c : cases) {
        const std::string folder = MakeFolder();
        WriteText(folder + "/s.zb", c.script);
        const Outcome run = RunBench({"--coverage", "c.json", "s.zb"}, folder);
        ASSERT_EQ(run.status, 0) << run.err;
        const Json file = ReadJson(folder + "/c.json");
        EXPECT_EQ(CountIn(file, "power-off"), c.poweredOff) << c.script;
        EXPECT_EQ(CountIn(file, "nested power-on") > 0, c.nested > 0) << c.script;
    }
}

// Four parts with names in common and pictures of one page that differ.
std::vector<Coverage> Parts() {
    std::vector<Coverage> parts(4);
    u8 frame[FrameBufferSize] = {};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].Count("page MainMenuPage", i + 1);
        parts[i].Count("part " + std::to_string(i));
        frame[0] = static_cast<u8>(40 - 10 * i); // the last part's is the smallest
        if (i != 1) parts[i].Picture("MainMenuPage", frame);
    }
    return parts;
}

TEST(CoverageMerge, IsTheSameWhateverTheOrderAndTheSplit) {
    // By hand: 1 + 2 + 3 + 4 frames on the main menu, one of each part's own
    // name, and the picture whose first byte is 10.
    Coverage expected;
    expected.Count("page MainMenuPage", 10);
    for (int i = 0; i < 4; ++i)
        expected.Count("part " + std::to_string(i));
    u8 smallest[FrameBufferSize] = {10};
    expected.Picture("MainMenuPage", smallest);
    const std::string expectedText = CoverageJson(expected);

    const std::vector<Coverage> parts = Parts();
    std::vector<std::size_t> order{0, 1, 2, 3};
    int splits = 0;
    do {
        // Every way to cut the order into groups: each group merged into a
        // file of its own, then the files merged.
        for (unsigned cuts = 0; cuts < 8; ++cuts) {
            std::vector<std::string> files;
            Coverage group;
            for (std::size_t i = 0; i < order.size(); ++i) {
                group.Merge(parts[order[i]]);
                if (i + 1 == order.size() || (cuts & (1u << i)) != 0) {
                    files.push_back(CoverageJson(group));
                    group = Coverage{};
                }
            }
            Coverage merged;
            std::string error;
            for (const std::string& f : files)
                ASSERT_TRUE(ParseCoverage(f, merged, error)) << error;
            EXPECT_EQ(CoverageJson(merged), expectedText) << "cuts " << cuts;
            ++splits;
        }
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(splits, 24 * 8);
}

TEST(CoverageMerge, TheProgramGivesOneFileForAnyRunOfTheSuite) {
    const std::string folder = MakeFolder();
    const std::vector<std::string> scripts = SmallSuite(folder);
    // One script a run, each with a file of its own; the whole suite at once
    // and three at a time.
    for (const std::string& s : scripts)
        ASSERT_EQ(RunBench({"--coverage", s + ".json", s}, folder).status, 0) << s;
    std::vector<std::string> whole{"-j", "1", "--coverage", "one.json"};
    whole.insert(whole.end(), scripts.begin(), scripts.end());
    ASSERT_EQ(RunBench(whole, folder).status, 0);
    whole[1] = "3";
    whole[3] = "three.json";
    ASSERT_EQ(RunBench(whole, folder).status, 0);
    const std::string reference = ReadText(folder + "/one.json");
    EXPECT_EQ(ReadText(folder + "/three.json"), reference);
    std::vector<std::string> files{"keys.zb.json", "unanswered.zb.json", "answered.zb.json"};
    std::sort(files.begin(), files.end());
    do {
        std::vector<std::string> args{"--coverage-report", "--coverage", "merged.json"};
        args.insert(args.end(), files.begin(), files.end());
        const Outcome report = RunBench(args, folder);
        ASSERT_EQ(report.status, 0) << report.err;
        EXPECT_EQ(ReadText(folder + "/merged.json"), reference);
    } while (std::next_permutation(files.begin(), files.end()));
}

TEST(Coverage, TheServedBenchCountsEveryInstrumentItRan) {
    const std::string folder = MakeFolder();
    const std::string input = "{\"line\": \"on\"}\n{\"line\": \"wait 82\"}\n{\"line\": \"push\"}\n"
                              "{\"line\": \"wait 2\"}\n{\"request\": \"reset\"}\n{\"line\": \"on\"}\n"
                              "{\"line\": \"wait 82\"}\n{\"line\": \"push\"}\n{\"line\": \"wait 2\"}\n";
    const Outcome run = RunBench({"--serve", "--coverage", "served.json"}, folder, input);
    ASSERT_EQ(run.status, 0) << run.err;
    const Json file = ReadJson(folder + "/served.json");
    EXPECT_EQ(CountIn(file, "push on MainDisplayPage"), 2u);
    EXPECT_EQ(CountIn(file, "splash"), 2u * 80);
}

TEST(CoverageReport, RefusesAFileThatIsNoCoverageFile) {
    const std::string good = "{\"format\": \"zeph-bench coverage 1\", \"counts\": {}}";
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"PASS keys.zb\n", "not JSON"},
        {"{\"counts\": {}}", "not a coverage file"},
        {"{\"format\": \"zeph-bench coverage 1\", \"counts\": {\"page X\": -1}}", "is not a whole number"},
        {"{\"format\": \"zeph-bench coverage 1\", \"counts\": {}, \"pictures\": {\"X\": \"00ff\"}}",
         "912 bytes in hex"},
    };
    for (const auto& c : cases) {
        const std::string folder = MakeFolder();
        WriteText(folder + "/good.json", good);
        WriteText(folder + "/bad.json", c.text);
        const Outcome report = RunBench({"--coverage-report", "good.json", "bad.json"}, folder);
        EXPECT_EQ(report.status, 2) << c.text;
        EXPECT_NE(report.err.find("bad.json: "), std::string::npos) << report.err;
        EXPECT_NE(report.err.find(c.reason), std::string::npos) << report.err;
    }
    const Outcome none = RunBench({"--coverage-report"}, MakeFolder());
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("no coverage file given"), std::string::npos) << none.err;
}

} // namespace
} // namespace zeph::bench::test
