// Shards by the times of an earlier report, the engines' variables, and the
// list of a run's scripts, with figures counted by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "bench/engine_variables.h"
#include "bench/shard_plan.h"
#include "bench/tests/bench_run.h"

namespace zeph::bench::test {
namespace {

using Strings = std::vector<std::string>;

// Each slice is checked twice: ShardByTime for the scripts it holds and ShardTimes for the sum of
// their times, so the two must deal alike. Dealing goes from the longest script down, but a slice
// lists its scripts in the order given, so the first slice of two reads f, d, a although a was
// dealt first.
TEST(ShardByTime, DealsTheLongestFirstToTheLeastLoaded) {
    // The times add up to 33, so 16 and 17 for two slices and 11 each for three are the most even
    // splits whole seconds allow.
    const Durations times = {{"a", 10}, {"b", 7}, {"c", 6}, {"d", 5}, {"e", 4}, {"f", 1}};
    // Given in another order than their times: each slice keeps the order given.
    const Strings given = {"f", "e", "d", "c", "b", "a"};
    const struct {
        int n;
        // The entry at index k - 1 is what slice k must hold, since slices are numbered from 1.
        std::vector<Strings> slices;
        std::vector<double> seconds;
    } cases[] = {
        // a 10 | b 7; c to 7: 10 | 13; d to 10: 15 | 13; e to 13: 15 | 17; f to 15: 16 | 17.
        {2, {{"f", "d", "a"}, {"e", "c", "b"}}, {16, 17}},
        // a | b | c; d to c (6): 10 | 7 | 11; e to b: 10 | 11 | 11; f to a: 11 | 11 | 11.
        {3, {{"f", "a"}, {"e", "b"}, {"d", "c"}}, {11, 11, 11}},
        // More slices than scripts: one each, the last slices empty.
        {8, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}, {}, {}}, {10, 7, 6, 5, 4, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        for (int k = 1; k <= c.n; ++k)
            EXPECT_EQ(ShardByTime(given, k, c.n, times), c.slices[static_cast<std::size_t>(k - 1)])
                << k << "/" << c.n;
        // Comparing doubles exactly is sound here because sums of small whole numbers carry no
        // rounding.
        EXPECT_EQ(ShardTimes(given, c.n, times), c.seconds) << c.n;
    }
}

// Adding a time of 0 leaves a slice as lightly loaded as before, so a deal that looked at load
// alone could pile a, b and c into one slice. With n = 4, d takes one slice and the three quick
// scripts must take one each of the other three.
TEST(ShardByTime, ScriptsOfNoTimeStillSpreadAndEachIsInOneSlice) {
    // The report's times read to the millisecond: quick scripts are 0.000.
    const Durations times = {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 2}};
    const Strings given = {"a", "b", "c", "d", "b"};
    for (int n = 1; n <= 5; ++n) {
        // Counts run over all slices of one n, so a script dropped by every slice is missing from
        // the map and one dealt to two slices counts too high.
        std::map<std::string, int> seen;
        for (int k = 1; k <= n; ++k) {
            const Strings slice = ShardByTime(given, k, n, times);
            // There are four different scripts, so up to four slices can each get one; with five,
            // one slice has to stay empty.
            if (n <= 4) {
                EXPECT_FALSE(slice.empty()) << k << "/" << n;
            }
            for (const std::string& s : slice)
                ++seen[s];
        }
        // A script given twice runs twice, in its one slice.
        EXPECT_EQ(seen, (std::map<std::string, int>{{"a", 1}, {"b", 2}, {"c", 1}, {"d", 1}})) << n;
    }
}

// The known script sets the rate: 2.02 s over 101 bytes is 0.02 s a byte, which gives the new one
// 303 * 0.02 = 6.06 s. The report's gone.zb is not on the command line, and its 9 s count neither
// towards the rate nor towards the total of 8.08 s.
TEST(ShardByTime, AScriptTheReportLacksTakesTheTimeItsSizeGives) {
    const std::string folder = MakeFolder();
    WriteText(folder + "/known.zb", std::string(100, '#') + "\n"); // 101 bytes, 2.02 s in the report
    WriteText(folder + "/new.zb", std::string(302, '#') + "\n");   // 303 bytes: 3 times as long
    WriteText(folder + "/report.xml", "<testsuites><testsuite>\n"
                                      "<testcase name=\"known.zb\" classname=\".\" time=\"2.020\"/>\n"
                                      "<testcase name=\"gone.zb\" classname=\".\" time=\"9.000\"/>\n"
                                      "</testsuite></testsuites>\n");
    const Outcome list =
        RunBench({"--list", "--json", "--durations", "report.xml", "known.zb", "new.zb"}, folder);
    // The parse below throws on text that is not JSON, so a failed run stops here and shows its
    // error output instead.
    ASSERT_EQ(list.status, 0) << list.err;
    const auto json = nlohmann::json::parse(list.out);
    // The size is asserted, not just expected, because indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(json.at("scripts").size(), 2u);
    EXPECT_EQ(json["scripts"][0]["script"], "known.zb");
    EXPECT_EQ(json["scripts"][0]["expected_from"], "report");
    // The tolerant comparison matters for the figures worked out from a rate, where rounding may
    // change the last bits.
    EXPECT_DOUBLE_EQ(json["scripts"][0]["expected_seconds"].get<double>(), 2.02);
    EXPECT_EQ(json["scripts"][1]["expected_from"], "size");
    EXPECT_DOUBLE_EQ(json["scripts"][1]["expected_seconds"].get<double>(), 6.06);
    EXPECT_DOUBLE_EQ(json["expected_seconds"].get<double>(), 8.08);
    EXPECT_TRUE(json["shard"].is_null());
    // The script was named by a relative path, yet the listed path must be absolute; 7 is the
    // length of "/new.zb".
    const std::string path = json["scripts"][1]["path"];
    EXPECT_EQ(path.substr(path.size() - 7), "/new.zb");
    EXPECT_EQ(path.front(), '/');
    // The longer, new one alone in slice 1, the known one in slice 2.
    const Outcome first =
        RunBench({"--list", "--shard", "1/2", "--durations", "report.xml", "known.zb", "new.zb"}, folder);
    EXPECT_EQ(first.out, "new.zb\n");
}

TEST(ReadDurations, TakesTheCasesOfAnyJUnitReport) {
    const std::string folder = MakeFolder();
    // zeph-bench's own names, escaped; pytest's, with the file attribute.
    WriteText(folder + "/r.xml",
              "<?xml version=\"1.0\"?>\n<testsuites>\n"
              "  <testcase name=\"a&amp;b &#233;t&#xE9;.zb\" classname=\"x\" time=\"1.5\"></testcase>\n"
              "  <testcase classname=\"t\" name='test_one' file=\"tests/test_a.py\" time=\"0.25\"/>\n"
              "  <testcase classname=\"t\" name=\"test_two\" file=\"tests/test_a.py\" time=\"0.5\"/>\n"
              "  <testcase name=\"untimed\"/>\n"
              "</testsuites>\n");
    Durations d;
    std::string error;
    ASSERT_TRUE(ReadDurations(folder + "/r.xml", d, error)) << error;
    // Both character references stand for U+00E9, which is C3 A9 in UTF-8. Cases that share a file
    // attribute are also summed under that file, 0.25 + 0.5 = 0.75, and the case without a time
    // gets no entry.
    EXPECT_EQ(d, (Durations{{"a&b \xC3\xA9t\xC3\xA9.zb", 1.5},
                            {"test_one", 0.25},
                            {"test_two", 0.5},
                            {"tests/test_a.py", 0.75}}));
    WriteText(folder + "/not.xml", "PASS a.zb\n1 passed, 0 failed\n");
    Durations none;
    EXPECT_FALSE(ReadDurations(folder + "/not.xml", none, error));
    EXPECT_NE(error.find("not a JUnit report"), std::string::npos) << error;
    // No a.zb exists in this folder, so the status alone would not tell which input was refused;
    // the message has to name the option and the report as typed.
    const Outcome run = RunBench({"--durations", "not.xml", "--shard", "1/2", "a.zb"}, folder);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--durations not.xml: "), std::string::npos) << run.err;
}

TEST(EngineVariables, TakeTheShardAndTheFilesWhereTheCommandLineIsSilent) {
    // A row gives the environment and the options, then what the command line must hold
    // afterwards. Shard 0 of 0 means the run is not split. A non-empty error is a part of the
    // expected message, and the other expected values of such a row are not compared.
    const struct {
        std::map<std::string, std::string> environment;
        Strings arguments; // beside a script
        // Counted from 1, unlike the engines' indexes: index 2 of 4 becomes shard 3 of 4.
        int shard, shards;
        std::string junit, artifacts, statusFile, error;
    } cases[] = {
        {{}, {}, 0, 0, "", "", "", ""},
        // Bazel counts its shards from 0.
        {{{"TEST_SHARD_INDEX", "2"}, {"TEST_TOTAL_SHARDS", "4"}, {"TEST_SHARD_STATUS_FILE", "/tmp/s"}},
         {},
         3,
         4,
         "",
         "",
         "/tmp/s",
         ""},
        {{{"TEST_SHARD_INDEX", "0"}, {"TEST_TOTAL_SHARDS", "4"}}, {"--shard", "2/3"}, 2, 3, "", "", "", ""},
        {{{"XML_OUTPUT_FILE", "/o/test.xml"}, {"TEST_UNDECLARED_OUTPUTS_DIR", "/o/outputs"}},
         {},
         0,
         0,
         "/o/test.xml",
         "/o/outputs",
         "",
         ""},
        {{{"XML_OUTPUT_FILE", "/o/test.xml"}, {"TEST_UNDECLARED_OUTPUTS_DIR", "/o/outputs"}},
         {"--junit", "mine.xml", "--artifacts", "here"},
         0,
         0,
         "mine.xml",
         "here",
         "",
         ""},
        // A Kubernetes Indexed Job: the index from 0, the total from the command line or ZEPH_SHARD_TOTAL.
        {{{"JOB_COMPLETION_INDEX", "0"}}, {"--shard-total", "16"}, 1, 16, "", "", "", ""},
        {{{"JOB_COMPLETION_INDEX", "15"}, {"ZEPH_SHARD_TOTAL", "16"}}, {}, 16, 16, "", "", "", ""},
        {{{"JOB_COMPLETION_INDEX", "3"}}, {}, 0, 0, "", "", "", ""},
        {{{"JOB_COMPLETION_INDEX", "16"}},
         {"--shard-total", "16"},
         0,
         0,
         "",
         "",
         "",
         "shard index 16 is not below the 16 shards"},
        {{}, {"--shard-total", "4"}, 0, 0, "", "", "", "JOB_COMPLETION_INDEX, which is not set"},
        {{{"TEST_SHARD_INDEX", "one"}, {"TEST_TOTAL_SHARDS", "4"}},
         {},
         0,
         0,
         "",
         "",
         "",
         "TEST_SHARD_INDEX=one"},
        {{{"TEST_TOTAL_SHARDS", "4"}}, {}, 0, 0, "", "", "", "without TEST_SHARD_INDEX"},
    };
    for (const auto& c : cases) {
        Strings words = {"zeph-bench"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        words.push_back("a.zb");
        // The pointers lead into the strings of words, so they are collected only once words is
        // complete; a later push_back could move the strings and leave them dangling.
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        CommandLine line;
        // Parsing has to succeed even for the rows that expect an error, such as --shard-total
        // without an index: that complaint comes from TakeEngineVariables, which sees options and
        // variables together.
        ASSERT_TRUE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line));
        std::string error;
        // Variables are looked up through a function that returns null for an unset name, as
        // getenv does, so the rows do not depend on the environment the tests run in. The returned
        // pointers belong to the row's map, which outlives the call.
        const bool taken = TakeEngineVariables(
            [&c](const char* name) {
                const auto it = c.environment.find(name);
                return it == c.environment.end() ? nullptr : it->second.c_str();
            },
            line, error);
        const std::string label = c.arguments.empty() ? "no options" : c.arguments.front();
        EXPECT_EQ(taken, c.error.empty()) << label << ": " << error;
        if (!c.error.empty()) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(line.shard, c.shard) << label;
        EXPECT_EQ(line.shards, c.shards) << label;
        EXPECT_EQ(line.runner.junitPath, c.junit) << label;
        EXPECT_EQ(line.runner.run.artifactsDir, c.artifacts) << label;
        EXPECT_EQ(line.shardStatusFile, c.statusFile) << label;
    }
}

// Here the variables go through the real environment and a whole run, with no option for shard or
// report on the command line.
TEST(EngineVariables, ABazelShardRunsItsSliceWritesItsReportAndSaysItShards) {
    const std::string folder = MakeFolder();
    for (const char* s : {"a.zb", "b.zb", "c.zb"})
        WriteText(folder + "/" + s, "expect Contrast 0\n");
    // Index 1 counted from 0 is the second shard of two.
    setenv("TEST_SHARD_INDEX", "1", 1);
    setenv("TEST_TOTAL_SHARDS", "2", 1);
    setenv("TEST_SHARD_STATUS_FILE", (folder + "/shard-status").c_str(), 1);
    setenv("XML_OUTPUT_FILE", (folder + "/test.xml").c_str(), 1);
    const Outcome run = RunBench({"a.zb", "b.zb", "c.zb"}, folder);
    // Cleared before the first expectation, so that later tests in this process do not find
    // themselves sharded.
    for (const char* v :
         {"TEST_SHARD_INDEX", "TEST_TOTAL_SHARDS", "TEST_SHARD_STATUS_FILE", "XML_OUTPUT_FILE"})
        unsetenv(v);
    EXPECT_EQ(run.status, 0) << run.err;
    // Sorted a, b, c dealt in turn: the second of two slices holds b.
    EXPECT_EQ(run.out, "PASS  b.zb\n1 passed, 0 failed\n");
    // Only the existence of the status file is checked, not its content.
    struct stat st {};
    EXPECT_EQ(stat((folder + "/shard-status").c_str(), &st), 0);
    EXPECT_NE(ReadText(folder + "/test.xml").find("<testcase name=\"b.zb\""), std::string::npos);
}

} // namespace
} // namespace zeph::bench::test
