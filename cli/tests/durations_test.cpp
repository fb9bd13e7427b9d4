// Times as written: each unit worth what a clock says it is, a plain number
// in the unit its place has always taken, and everything else refused.
#include "cli/durations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"

namespace zeph::cli {
namespace {

// The plain unit counts only for a text without a unit of its own: "90" is 90,000,000 microseconds
// with seconds plain and 90,000 with milliseconds, while "1.5s" is 1,500,000 even with
// milliseconds plain.
TEST(Durations, EachUnitIsWorthWhatItSays) {
    const struct {
        const char* text;
        TimeUnit plain;
        std::int64_t micros;
    } Cases[] = {
        {"200ms", TimeUnit::Seconds, 200'000},
        {"1.5s", TimeUnit::Milliseconds, 1'500'000},
        {"5m", TimeUnit::Seconds, 300'000'000},
        {"0.25m", TimeUnit::Seconds, 15'000'000},
        {"90", TimeUnit::Seconds, 90'000'000},
        {"90", TimeUnit::Milliseconds, 90'000},
        {"2.5", TimeUnit::Milliseconds, 2'500},
        {"0.001ms", TimeUnit::Seconds, 1},
        {"0.000001s", TimeUnit::Seconds, 1},
        {".5s", TimeUnit::Seconds, 500'000},
        {"0", TimeUnit::Seconds, 0},
        {"0s", TimeUnit::Milliseconds, 0},
        // A thousand years, the longest, in minutes.
        {"525960000m", TimeUnit::Seconds, 525'960'000LL * 60'000'000},
    };
    for (const auto& c : Cases) {
        // No row expects -1, so a read that returns true without storing a result is noticed, even
        // in the rows that expect 0.
        std::int64_t micros = -1;
        EXPECT_TRUE(ReadMicros(c.text, c.plain, micros)) << c.text;
        EXPECT_EQ(micros, c.micros) << c.text;
    }
}

// Besides malformed text, this covers values finer than a microsecond and values too large:
// "0.0001ms" is a tenth of a microsecond, and "525960001m" is one minute more than the longest
// time accepted above.
TEST(Durations, WhatIsNoTimeIsRefused) {
    for (const char* text : {"",
                             "s",
                             "ms",
                             ".s",
                             "2x",
                             "2 s",
                             " 2s",
                             "2s ",
                             "2sec",
                             "2h",
                             "2mss",
                             "-1s",
                             "+1s",
                             "1e3ms",
                             "1.2.3s",
                             "0x10",
                             "0.0001ms",
                             "0.0000001s",
                             "525960001m",
                             "99999999999999999999s",
                             "1.0000000001s"}) {
        // A refused text must leave the output alone, so it starts at a value that can be
        // recognised afterwards.
        std::int64_t micros = 7;
        EXPECT_FALSE(ReadMicros(text, TimeUnit::Seconds, micros)) << text;
        EXPECT_EQ(micros, 7) << text;
    }
}

// A bare number is a valid time elsewhere but has no unit, so it gives false here. A unit without
// a number, or with a sign or blank in the text, gives false as well.
TEST(Durations, AUnitIsWhatMakesAWordATime) {
    for (const char* text : {"200ms", "1.5s", "5m", "0s"})
        EXPECT_TRUE(HasTimeUnit(text)) << text;
    for (const char* text : {"200", "1.5", "s", "ms", "2x", "-1s", "2 s"})
        EXPECT_FALSE(HasTimeUnit(text)) << text;
}

// ReadTime gives its result in whole units of the plain one. "1.5m" is 90 seconds and passes, but
// "1500ms" is one and a half seconds and is refused for not being whole, with no word about the
// range.
TEST(Durations, AWholeTimeInItsRangeOrWhatItMustBe) {
    const struct {
        const char* text;
        TimeUnit plain;
        bool read;
        std::int64_t value;
        const char* must;
    } Cases[] = {
        {"90s", TimeUnit::Seconds, true, 90, ""},
        {"1.5m", TimeUnit::Seconds, true, 90, ""},
        {"90", TimeUnit::Seconds, true, 90, ""},
        {"40ms", TimeUnit::Milliseconds, true, 40, ""},
        {"0.04s", TimeUnit::Milliseconds, true, 40, ""},
        {"1500ms", TimeUnit::Seconds, false, 0, "must be whole seconds"},
        {"2.5", TimeUnit::Milliseconds, false, 0, "must be whole milliseconds"},
        {"2h", TimeUnit::Seconds, false, 0,
         "must be a time: seconds, or a number with its unit (90s, 5m, 200ms)"},
        {"2x", TimeUnit::Milliseconds, false, 0,
         "must be a time: milliseconds, or a number with its unit (200ms, 1.5s, 5m)"},
        {"2s", TimeUnit::Milliseconds, false, 0, "must be 1..1000 ms"},
        {"0", TimeUnit::Milliseconds, false, 0, "must be 1..1000 ms"},
    };
    for (const auto& c : Cases) {
        // Refused rows expect this 0 back. It lies outside the range 1..1000, so no accepted row
        // can produce it.
        std::int64_t value = 0;
        std::string must;
        // The same bounds count in the plain unit of each row: "2s" with milliseconds plain is
        // 2000, above 1000, and "0" is below 1.
        EXPECT_EQ(ReadTime(c.text, c.plain, 1, 1000, value, must), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(must, c.must) << c.text;
    }
}

TEST(Durations, AnOptionTakesATimeAndNamesItselfWhenItIsBad) {
    // Runs one command line through Arguments and returns its message, empty when there was no
    // fault. The caller's seconds are passed by reference and carry over from one parse to the
    // next.
    const auto parse = [](std::vector<std::string> words, int& seconds) {
        std::vector<char*> argv{const_cast<char*>("prog")};
        // argv points into the strings of words, so words must stay unchanged for as long as args
        // is in use.
        for (std::string& w : words)
            argv.push_back(w.data());
        // With no report stream the fault is not printed, only kept for Message().
        Arguments args("prog", static_cast<int>(argv.size()), argv.data(), nullptr);
        while (args.Next())
            if (args.Option("--timeout", "a time")) args.Time(TimeUnit::Seconds, 0, 1'000'000, seconds);
        return args.Message();
    };
    int seconds = 300;
    EXPECT_EQ(parse({"--timeout", "5m"}, seconds), "");
    EXPECT_EQ(seconds, 300);
    EXPECT_EQ(parse({"--timeout=90s"}, seconds), "");
    EXPECT_EQ(seconds, 90);
    EXPECT_EQ(parse({"--timeout", "2"}, seconds), "");
    EXPECT_EQ(seconds, 2);
    EXPECT_EQ(parse({"--timeout", "2x"}, seconds),
              "prog: --timeout 2x: must be a time: seconds, or a number with its unit (90s, 5m, 200ms)\n"
              "Try 'prog --help'.\n");
    // Still the 2 from the parse before, since a refused value is not stored.
    EXPECT_EQ(seconds, 2);
}

} // namespace
} // namespace zeph::cli
