// Many scripts in one run: a line a script in the order given, the summary,
// the exit status and the JUnit report, whatever became of each script.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "bench/options.h"
#include "bench/tests/bench_run.h"

namespace zeph::bench::test {
namespace {

// Runs the bench on small scripts written for the purpose and compares its exit status, standard
// output, standard error and report files with the exact text expected. A test makes a folder,
// writes scripts into it, calls RunBench with arguments relative to that folder, then reads back
// whatever report the run left there. The table of cases feeds both the folder several tests start
// from and the first test's expected output, so a change to a row reaches them all. Questions
// about the command line alone go straight to ParseCommandLine, and the dealing out of scripts to
// ShardOf, with no script run.
struct ScriptCase {
    const char* name;
    const char* text;
    // Without its line feed, which the test adds as it builds the expected output.
    const char* line; // what the run prints for it
};

// One of each outcome. The last never ends on its own: the processor-time
// limit the test sets ends it with a signal, as a crash would.
const ScriptCase Cases[] = {
    {"pass.zb", "expect Contrast 0\nprint lamp\n", "PASS  pass.zb"},
    {"state.zb", "expect Contrast 5\nexpect Contrast 6\n",
     "FAIL  state.zb:1: expected Contrast=5, found Contrast=0 (and 1 more failure)"},
    {"screen.zb", "expect lcd one.lcd\n",
     "FAIL  screen.zb:1: expect lcd one.lcd: 1 pixel differs in columns 12..12, rows 5..5"},
    {"missing.zb", "expect lcd new.lcd\n",
     "FAIL  missing.zb:1: expect lcd new.lcd: new golden written: review it"},
    {"error.zb", "print lamp\njump\n", "ERROR error.zb:2: unknown command 'jump'"},
    {"crash.zb", "on\nwait 2000000000\n", "ERROR crash.zb: ended by signal 24 (CPU time limit exceeded)"},
};

// Puts the scripts of the table beside one golden, one.lcd, with a single dark pixel at column 12,
// row 5, which the screen does not show: that is the one pixel screen.zb reports. new.lcd is left
// out on purpose, as missing.zb must find no golden. That script writes the golden as it runs, so
// a test counting on its failure needs a fresh folder.
std::string Folder() {
    const std::string folder = MakeFolder();
    WriteText(folder + "/one.lcd", PictureWith({{12, 5}}));
    for (const ScriptCase& c : Cases)
        WriteText(folder + "/" + c.name, c.text);
    return folder;
}

// Six scripts go to three jobs, so they need not end in the order given, yet the output must match
// line for line in that order. The table gives one pass, three failures (state, screen and a
// golden that was missing) and two errors (error and crash). With both failures and errors in the
// run, the status is that of the errors, 2.
TEST(Runner, ReportsEveryScriptInOrderAndSumsUp) {
    const std::string folder = Folder();
    std::vector<std::string> args = {"-j", "3", "--junit", "report.xml"};
    std::string expected;
    for (const ScriptCase& c : Cases) {
        args.push_back(c.name);
        expected += std::string(c.line) + "\n";
    }
    expected += "1 passed, 3 failed, 2 errors\n";
    // The last argument is the processor-time limit that ends crash.zb; without it that script
    // would wait on. Signal 24 is SIGXCPU on Linux, which is why the expected line speaks of the
    // CPU time limit.
    const Outcome o = RunBench(args, folder, "", 2);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, expected);

    const std::string xml = ReadText(folder + "/report.xml");
    // A reverse search from position 0 can match only at the very start, so this checks a prefix.
    // The text stops inside the testsuite tag, which leaves the attributes after the counts free
    // to vary from run to run.
    EXPECT_EQ(
        xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites tests=\"6\" failures=\"3\" "
                  "errors=\"2\">\n  <testsuite name=\"zeph-bench\" tests=\"6\" failures=\"3\" errors=\"2\"",
                  0),
        0u)
        << xml;
    // Only the presence of each name is checked here; the order is checked on standard output.
    for (const ScriptCase& c : Cases)
        EXPECT_NE(xml.find("<testcase name=\"" + std::string(c.name) + "\""), std::string::npos) << c.name;
    // One failure a test case: the first in its message, all of them in its body.
    EXPECT_NE(xml.find("<failure message=\"state.zb:1: expected Contrast=5, found Contrast=0\">state.zb:1: "
                       "expected Contrast=5, found Contrast=0\nstate.zb:2: expected Contrast=6, found "
                       "Contrast=0\n</failure>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(xml.find("<failure message=\"state.zb:2:"), std::string::npos) << xml;
    // The marked picture goes with a screen's failure.
    EXPECT_NE(
        xml.find("rows 5..5\n  (# dark in both, . clear in both, + dark only on the screen, - dark only in "
                 "the golden)\n     1\n     2\n   5 -\n"),
        std::string::npos)
        << xml;
    // The apostrophes stay as they are: the attribute stands in double quotes, so XML does not
    // need them escaped.
    EXPECT_NE(xml.find("<error message=\"error.zb:2: unknown command 'jump'\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<error message=\"crash.zb: ended by signal 24"), std::string::npos);
    // What a script prints is found in the report and not on standard output, where the exact
    // comparison above leaves room for result lines only.
    EXPECT_NE(xml.find("<system-out>Lamp=red\n</system-out>"), std::string::npos);
}

// What one script printed is its own, however long the script before it
// printed on, on standard output or on standard error.
TEST(Runner, EachScriptReportsOnlyWhatItPrinted) {
    // The order matters: scripts that print a whole picture stand before ones that print a line or
    // nothing, so output carried over from one script to the next would show up in the shorter
    // one.
    const struct {
        const char* name;
        const char* text;
        std::string out;
        std::string err;
    } scripts[] = {
        {"picture.zb", "print lcd\n", BlankPicture(), ""},
        {"lamp.zb", "print lamp\n", "Lamp=red\n", ""},
        {"wrong.zb", "print lamp\nprint lcd\nexpect Contrast 5\n", "Lamp=red\n" + BlankPicture(),
         "wrong.zb:3: expected Contrast=5, found Contrast=0\n"},
        {"quiet.zb", "expect Contrast 0\n", "", ""},
        {"lamp2.zb", "print lamp\n", "Lamp=red\n", ""},
    };
    const std::string folder = MakeFolder();
    // One job runs the scripts one after another, two run them side by side; the report must hold
    // the same text for each script either way.
    for (const char* jobs : {"1", "2"}) {
        std::vector<std::string> args = {"-j", jobs, "--junit", "report.xml"};
        for (const auto& s : scripts) {
            WriteText(folder + "/" + s.name, s.text);
            args.push_back(s.name);
        }
        RunBench(args, folder);
        const std::string xml = ReadText(folder + "/report.xml");
        for (const auto& s : scripts) {
            const std::size_t begin = xml.find("<testcase name=\"" + std::string(s.name) + "\"");
            ASSERT_NE(begin, std::string::npos) << s.name;
            // Cutting out this script's element first keeps the search below from finding the
            // output of a script further on when this one printed nothing.
            const std::string testCase = xml.substr(begin, xml.find("</testcase>", begin) - begin);
            // Gives the text between a tag's opening and closing forms, as the report wrote it,
            // with entities left alone. A missing tag gives an empty string, so a script that
            // printed nothing passes whether the report leaves the element out or writes it empty.
            const auto Printed = [&](const std::string& tag) {
                const std::size_t at = testCase.find("<" + tag + ">");
                if (at == std::string::npos) return std::string();
                // The 2 is for the angle brackets: for system-out, ten letters, the text begins
                // twelve characters after the tag does.
                const std::size_t from = at + tag.size() + 2;
                return testCase.substr(from, testCase.find("</" + tag + ">") - from);
            };
            EXPECT_EQ(Printed("system-out"), s.out) << "-j " << jobs << ": " << s.name;
            EXPECT_EQ(Printed("system-err"), s.err) << "-j " << jobs << ": " << s.name;
        }
    }
}

TEST(Runner, ExitsZeroOnlyWhenEveryScriptPassed) {
    const std::string folder = Folder();
    // A script named twice is run and counted twice.
    const Outcome passed = RunBench({"pass.zb", "pass.zb"}, folder);
    EXPECT_EQ(passed.status, 0);
    EXPECT_EQ(passed.out, "PASS  pass.zb\nPASS  pass.zb\n2 passed, 0 failed\n");
    const Outcome failed = RunBench({"-j", "1", "state.zb", "pass.zb"}, folder);
    EXPECT_EQ(failed.status, 1);
    // Looks from the last PASS onwards, as the wording of the FAIL line before it is checked by
    // the test above. A failure without an error gives status 1, not 2.
    EXPECT_EQ(failed.out.substr(failed.out.rfind("PASS")), "PASS  pass.zb\n1 passed, 1 failed\n");
    // One script with a report goes through the runner too.
    const Outcome one = RunBench({"--junit", "one.xml", "pass.zb"}, folder);
    EXPECT_EQ(one.out, "PASS  pass.zb\n1 passed, 0 failed\n");
    EXPECT_NE(ReadText(folder + "/one.xml").find("tests=\"1\" failures=\"0\" errors=\"0\""),
              std::string::npos);
    // A report that cannot be written stops the run before any script runs.
    const Outcome unwritable = RunBench({"--junit", "no/such/folder/r.xml", "pass.zb"}, folder);
    EXPECT_EQ(unwritable.status, 2);
    // No result line for pass.zb: had the script run before the report was tried, it would stand
    // here.
    EXPECT_EQ(unwritable.out, "");
    EXPECT_EQ(unwritable.err, "zeph-bench: cannot write no/such/folder/r.xml: No such file or directory\n");
}

// The class name is what groups scripts in the report: a dot for a script named without a folder,
// and sub for the one in sub. The same file given by its absolute path keeps that whole path as
// its name but falls in the same group.
TEST(Runner, ReportGroupsTheScriptsByTheirFolder) {
    const std::string folder = Folder();
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0755), 0);
    WriteText(folder + "/sub/deep.zb", "expect Contrast 0\n");
    const Outcome o =
        RunBench({"--junit", "r.xml", "pass.zb", "sub/deep.zb", folder + "/sub/deep.zb"}, folder);
    EXPECT_EQ(o.status, 0) << o.out;
    const std::string xml = ReadText(folder + "/r.xml");
    EXPECT_NE(xml.find("<testcase name=\"pass.zb\" classname=\".\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<testcase name=\"sub/deep.zb\" classname=\"sub\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<testcase name=\"" + folder + "/sub/deep.zb\" classname=\"sub\""), std::string::npos)
        << xml;
}

TEST(Runner, OptionsReachEveryScript) {
    const std::string folder = Folder();
    const Outcome o = RunBench({"--update", "--stop-on-failure", "state.zb", "screen.zb"}, folder);
    EXPECT_EQ(o.out,
              "FAIL  state.zb:1: expected Contrast=5, found Contrast=0\nPASS  screen.zb (1 golden written)\n"
              "1 passed, 1 failed\n");
}

// Only the command line is read here, so no such port has to exist. The first row shows that three
// jobs stay three when no port is named.
TEST(Runner, ScriptsOnARealPortRunOneAtATime) {
    // At once they would share the line, each reading the other's bytes.
    const struct {
        std::vector<std::string> args;
        int jobs;
    } cases[] = {
        {{"-j", "3", "a.zb", "b.zb"}, 3},
        {{"--port", "/dev/ttyUSB0", "a.zb", "b.zb"}, 1},
        {{"--port", "/dev/ttyUSB0", "-j", "1", "a.zb", "b.zb"}, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = {"zeph-bench"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        // The parser takes writable char pointers, as main does, so the words are kept in strings
        // of their own. The pointers are collected only once the vector is full: adding a word
        // later could move the strings and leave the pointers dangling.
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        CommandLine line;
        ASSERT_TRUE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line)) << c.args[0];
        EXPECT_EQ(line.runner.jobs, c.jobs) << c.args[0];
    }
}

TEST(Runner, NamesEveryScriptWholeAndEscaped) {
    // CTest hands over absolute paths, easily longer than a word in a
    // message may be; a name's bytes a terminal would act on are escaped.
    const std::string folder = MakeFolder();
    // The folder name alone is 80 bytes, so any path below it is longer than that.
    const std::string deep =
        "a-folder-deep-enough-that-the-path-of-a-script-in-it-is-longer-than-eighty-bytes";
    ASSERT_EQ(mkdir((folder + "/" + deep).c_str(), 0755), 0);
    // The bytes are an escape sequence that clears a terminal's screen. They are really in the
    // file's name, while the expected text further down holds a backslash, an x and two digits in
    // place of the escape byte.
    const std::string state = deep + "/state\x1b[2J.zb";
    const std::string crash = deep + "/crash\x1b[2J.zb";
    WriteText(folder + "/" + state, "expect Contrast 5\n");
    WriteText(folder + "/" + crash, "on\nwait 2000000000\n"); // ended by the processor-time limit
    const std::string shown = deep + "/state\\x1b[2J.zb";
    const std::string crashShown = deep + "/crash\\x1b[2J.zb";
    const Outcome many = RunBench({"-j", "2", state, crash}, folder, "", 1);
    // A single error is written "1 error", where the first test has "2 errors"; the errors are
    // left out of the summary when there are none, as other tests here show.
    EXPECT_EQ(many.out, "FAIL  " + shown + ":1: expected Contrast=5, found Contrast=0\nERROR " + crashShown +
                            ": ended by signal 24 (CPU time limit exceeded)\n0 passed, 1 failed, 1 error\n");
    // A script run alone without a report has no result line: its failure goes to standard error
    // with no FAIL before it, and the name must be whole and escaped there too.
    const Outcome one = RunBench({state}, folder);
    EXPECT_EQ(one.err, shown + ":1: expected Contrast=5, found Contrast=0\n");
}

TEST(Runner, AScriptPastItsTimeLimitIsAnErrorAndTheOthersRunOn) {
    // A wait that would take weeks of passes, on the instrument and off it.
    const std::string folder = MakeFolder();
    WriteText(folder + "/pass.zb", "expect Contrast 0\n");
    WriteText(folder + "/hang.zb", "print lamp\non\nwait 2000000000\n");
    WriteText(folder + "/off.zb", "wait 2000000000ms\n");
    // A minute on the wall clock is bound enough: a time limit that never
    // fires fails here instead of hanging until the test runner's own limit.
    const Outcome many = RunBench(
        {"--timeout", "1", "--realtime", "-j", "2", "--junit", "r.xml", "hang.zb", "pass.zb", "off.zb"},
        folder, "", 0, 60);
    // A script that ran out of time counts as an error and not as a failure, hence 2.
    EXPECT_EQ(many.status, 2);
    EXPECT_EQ(many.out,
              "ERROR hang.zb:3: timed out after 1 s\nPASS  pass.zb\nERROR off.zb:1: timed out after 1 "
              "s\n1 passed, 0 failed, 2 errors\n");
    const std::string xml = ReadText(folder + "/r.xml");
    EXPECT_NE(xml.find("<error message=\"hang.zb:3: timed out after 1 s\">"), std::string::npos) << xml;
    // What it printed before is kept.
    EXPECT_NE(xml.find("<system-out>Lamp=red\n</system-out>"), std::string::npos) << xml;

    // Run on its own, in this process.
    const Outcome one = RunBench({"--timeout", "1", "hang.zb"}, folder, "", 0, 60);
    EXPECT_EQ(one.status, 2);
    // Run alone, the script's own output goes straight to standard output, and the time-out
    // message to standard error.
    EXPECT_EQ(one.out, "Lamp=red\n");
    EXPECT_EQ(one.err, "hang.zb:3: timed out after 1 s\n");
}

// A bare number means seconds, and ms, s and m are taken as units, but the result must be a whole
// number of seconds: 0.5m is 30 and 2000ms is 2, while 1500ms would be one and a half and is
// refused. Zero is accepted, and 300 holds when nothing is given.
TEST(Runner, TimeLimitsOnTheCommandLine) {
    const struct {
        std::vector<std::string> args;
        bool ok;
        // Not looked at in the rows that are refused.
        int seconds;
    } cases[] = {
        {{"a.zb"}, true, 300},
        {{"--timeout", "0", "a.zb"}, true, 0},
        {{"--timeout", "5", "a.zb", "b.zb"}, true, 5},
        {{"--timeout", "-1", "a.zb"}, false, 0},
        {{"--timeout", "1.5", "a.zb"}, false, 0},
        {{"--timeout", "90s", "a.zb"}, true, 90},
        {{"--timeout=5m", "a.zb"}, true, 300},
        {{"--timeout", "0.5m", "a.zb"}, true, 30},
        {{"--timeout", "2000ms", "a.zb"}, true, 2},
        {{"--timeout", "1500ms", "a.zb"}, false, 0},
        {{"--timeout", "2h", "a.zb"}, false, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = {"zeph-bench"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        CommandLine line;
        // Keeps the parser's complaints about the refused rows out of the test's output.
        // GoogleTest allows one capture of standard error at a time, so it has to be ended, and
        // its text dropped, before the next row begins another.
        testing::internal::CaptureStderr();
        const bool ok = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.ok) << c.args[1];
        if (ok) {
            EXPECT_EQ(line.runner.run.timeoutSeconds, c.seconds) << c.args[0];
        }
    }
}

// Here a bare number means milliseconds, unlike the time limit, where it means seconds. The period
// must come to whole milliseconds, so 0.05s is 50 but 0.5 is refused; one second is still accepted
// and two are not.
TEST(Runner, APassPeriodIsATimeInMilliseconds) {
    const struct {
        const char* value;
        int ms; // 0: refused
    } cases[] = {{"5", 5}, {"5ms", 5}, {"0.05s", 50}, {"1s", 1000}, {"2s", 0}, {"0.5", 0}, {"5x", 0}};
    for (const auto& c : cases) {
        std::vector<std::string> words = {"zeph-bench", "--realtime", "--pass-period", c.value, "a.zb"};
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        CommandLine line;
        testing::internal::CaptureStderr();
        const bool ok = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line);
        testing::internal::GetCapturedStderr();
        // The expected value doubles as the verdict: 0 in the table stands for a refusal, so no
        // accepted row may have it.
        EXPECT_EQ(ok, c.ms > 0) << c.value;
        if (ok) {
            EXPECT_EQ(line.runner.run.passPeriodMs, c.ms) << c.value;
        }
    }
}

// The page says when the run began, how it was started and by which bench:
// the time between the test's own readings of the clock before and after,
// the arguments as given (quoted where a shell needs it), and the version
// the program itself prints.
TEST(Runner, TheHtmlPageSaysWhenAndHowTheRunWasStarted) {
    const std::string folder = MakeFolder();
    WriteText(folder + "/pass.zb", "expect Contrast 0\n");
    // The apostrophe in this name and the space in the report's name are the two things that need
    // quoting in the command shown on the page.
    WriteText(folder + "/it's.zb", "expect Contrast 1\n");
    const std::time_t before = std::time(nullptr);
    const Outcome run = RunBench({"--html", "my report.html", "-j", "2", "pass.zb", "it's.zb"}, folder);
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string page = ReadText(folder + "/my report.html");
    const std::string version = RunBench({"--version"}, folder).out; // "zeph-bench 0.3.0\n"
    ASSERT_EQ(version.rfind("zeph-bench ", 0), 0u) << version;
    // The groups are the start time with its offset from UTC, the version line and the command.
    // The two bytes between the first and second are the UTF-8 form of a middle dot, matched byte
    // by byte.
    const std::regex heading(
        "<p class=\"run\">(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}) \xC2\xB7 (.*)<br>"
        "<code>(.*)</code></p>");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page, m, heading)) << page.substr(0, 2000);
    std::tm written{};
    ASSERT_NE(strptime(m[1].str().c_str(), "%Y-%m-%d %H:%M:%S %z", &written), nullptr) << m[1];
    const std::time_t at = timegm(&written) - written.tm_gmtoff;
    // Both bounds allow equality because the clock is read in whole seconds, and a short run can
    // begin and end within one.
    EXPECT_LE(before, at) << m[1];
    EXPECT_LE(at, after) << m[1];
    EXPECT_EQ(m[2].str() + "\n", version);
    // A shell cannot hold an apostrophe inside single quotes, so the quotes are closed, an escaped
    // apostrophe follows, and they are opened again. Words that need no quoting stay bare.
    EXPECT_EQ(m[3].str(),
              std::string(ZEPH_BENCH_PROGRAM) + " --html 'my report.html' -j 2 pass.zb 'it'\\''s.zb'");
}

// a.zb is given twice but counts once, so there are two scripts for four shards: a.zb goes to the
// first, b.zb to the second, and the third is empty. That is a pass with a note on standard error,
// so a suite split more ways than it has scripts does not fail.
TEST(Runner, AnEmptyShardPassesAndSaysSo) {
    const std::string folder = MakeFolder();
    WriteText(folder + "/a.zb", "expect Contrast 0\n");
    WriteText(folder + "/b.zb", "expect Contrast 0\n");
    const Outcome run = RunBench({"--shard", "3/4", "a.zb", "b.zb", "a.zb"}, folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0 passed, 0 failed\n");
    EXPECT_EQ(run.err, "zeph-bench: shard 3/4 holds no script: the 2 scripts given are in shards 1 to 2\n");
    const Outcome list = RunBench({"--list", "--shard", "2/2", "a.zb"}, folder);
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "");
    EXPECT_EQ(list.err, "zeph-bench: shard 2/2 holds no script: the 1 script given is in shard 1\n");
    // A shard that holds a script says nothing of the kind.
    EXPECT_EQ(RunBench({"--shard", "2/4", "a.zb", "b.zb"}, folder).err, "");
}

TEST(Runner, ShardsCoverASuiteExactlyOnce) {
    // Sorted, the paths are dealt out in turn: a b c d e -> 1 2 3 1 2.
    EXPECT_EQ(ShardOf({"d", "b", "e", "a", "c"}, 1, 3), (std::vector<std::string>{"d", "a"}));
    EXPECT_EQ(ShardOf({"d", "b", "e", "a", "c"}, 2, 3), (std::vector<std::string>{"b", "e"}));
    EXPECT_EQ(ShardOf({"d", "b", "e", "a", "c"}, 3, 3), (std::vector<std::string>{"c"}));

    std::vector<std::string> suite;
    // 7 and 23 have no common factor, so the product modulo 23 takes each value from 0 to 22 once,
    // in mixed order: 0, 7, 14, 21, 5 and so on. The names are therefore distinct and unsorted.
    for (int i = 0; i < 23; ++i)
        suite.push_back("tests/scripts/s" + std::to_string((i * 7) % 23) + ".zb");
    std::vector<std::string> reversed(suite.rbegin(), suite.rend());
    for (int n = 1; n <= 6; ++n) {
        std::map<std::string, int> slices; // the slice of each script
        std::size_t smallest = suite.size();
        std::size_t largest = 0;
        for (int k = 1; k <= n; ++k) {
            const std::vector<std::string> slice = ShardOf(suite, k, n);
            smallest = std::min(smallest, slice.size());
            largest = std::max(largest, slice.size());
            // Inserting a name that is already there fails, which catches a script dealt to two
            // slices.
            for (const std::string& s : slice)
                EXPECT_TRUE(slices.emplace(s, k).second) << s << " in two slices of " << n;
            // The same scripts in another order: the same slice.
            const std::vector<std::string> again = ShardOf(reversed, k, n);
            // Compared as sets, since the order within a slice follows the order given and so
            // differs between the two calls.
            EXPECT_EQ(std::set<std::string>(again.begin(), again.end()),
                      std::set<std::string>(slice.begin(), slice.end()));
        }
        // No script was in two slices, so an equal count means none was left out.
        EXPECT_EQ(slices.size(), suite.size()) << n;
        // Slices may differ by one script at most: 23 in four slices are 6, 6, 6 and 5.
        EXPECT_LE(largest - smallest, 1u) << n;
    }
}

TEST(Runner, ListsTheScriptsOfItsShard) {
    const std::string folder = MakeFolder();
    // The scripts have not been written yet: listing works from the names alone. Sorted, a and c
    // go to the first shard and b and d to the second, which is listed in the order given, d
    // before b.
    const Outcome list = RunBench({"--list", "--shard", "2/2", "d.zb", "b.zb", "a.zb", "c.zb"}, folder);
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "d.zb\nb.zb\n");
    WriteText(folder + "/a.zb", "expect Contrast 0\n");
    // This one would fail if it ran, so the status 0 below also shows that the other shard's
    // script was left alone.
    WriteText(folder + "/b.zb", "expect Contrast 1\n");
    const Outcome run = RunBench({"--shard", "1/2", "a.zb", "b.zb"}, folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "PASS  a.zb\n1 passed, 0 failed\n");
    // In turn: K below 1, K above N, no slash, letters for numbers, either half empty, and a third
    // part.
    for (const char* bad : {"0/2", "3/2", "2", "a/b", "1/", "/2", "1/2/3"}) {
        const Outcome o = RunBench({"--shard", bad, "a.zb"}, folder);
        EXPECT_EQ(o.status, 2) << bad;
        EXPECT_EQ(
            o.err.rfind(std::string("zeph-bench: --shard ") + bad + ": must be K/N with 1 <= K <= N", 0), 0u)
            << o.err;
    }
}

} // namespace
} // namespace zeph::bench::test

namespace zeph::bench::test {
namespace {

// --timeline on writes every script's timeline beside the pictures, failed
// only those of the scripts that failed or erred; one script on its own
// (run in the bench's own process) the same as many.
TEST(Runner, TimelinesOfEveryScriptOrOfTheFailedOnes) {
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> scripts;
        // The names without their endings, in sorted order, as a directory is read in no
        // particular order.
        std::vector<std::string> kept;
    } cases[] = {
        {{"--timeline", "on"}, {"pass.zb", "fail.zb", "err.zb"}, {"err", "fail", "pass"}},
        {{"--timeline", "failed"}, {"pass.zb", "fail.zb", "err.zb"}, {"err", "fail"}},
        {{"--timeline", "failed", "-j", "1"}, {"pass.zb"}, {}},
        {{"--timeline", "failed"}, {"fail.zb"}, {"fail"}},
        {{"--timeline", "on"}, {"pass.zb"}, {"pass"}},
        {{}, {"pass.zb", "fail.zb"}, {}},
    };
    for (const auto& c : cases) {
        const std::string folder = MakeFolder();
        WriteText(folder + "/pass.zb", "expect Contrast 0\n");
        WriteText(folder + "/fail.zb", "expect Contrast 5\n");
        // A line that cannot do its work: the folder is a file.
        WriteText(folder + "/file", "");
        // The script parses and starts, then its second line cannot save, so it ends in an error
        // rather than a failure; the setting "failed" must keep its timeline as well.
        WriteText(folder + "/err.zb", "on\nsave lcd file/x.png\n");
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--artifacts", "art"});
        args.insert(args.end(), c.scripts.begin(), c.scripts.end());
        RunBench(args, folder);
        std::vector<std::string> kept;
        // Where no timeline is due the folder may not have been made, and iterating over a missing
        // one would throw.
        if (std::filesystem::exists(folder + "/art"))
            for (const auto& entry : std::filesystem::directory_iterator(folder + "/art")) {
                const std::string name = entry.path().filename().string();
                // Other files in the folder are passed over. What stands before the ending is the
                // script's name, so pass.timeline.html counts as pass, and its .json twin must lie
                // beside it.
                const std::size_t dot = name.find(".timeline.html");
                if (dot == std::string::npos) continue;
                kept.push_back(name.substr(0, dot));
                EXPECT_TRUE(std::filesystem::exists(folder + "/art/" + kept.back() + ".timeline.json"));
            }
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.kept) << c.options.size() << " options, " << c.scripts.size() << " scripts";
    }
}

} // namespace
} // namespace zeph::bench::test
