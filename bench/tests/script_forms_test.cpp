// What a new user writes means what the forms the bench has always read
// mean: a time in any unit wherever a time is written, == for =, and
// "expect NAME = VALUE" for "expect NAME VALUE". Each script runs beside its
// long-known twin, through the real program, and must do exactly the same.
#include <gtest/gtest.h>

#include <filesystem>

#include "bench/tests/bench_run.h"

namespace zeph::bench::test {
namespace {

const char* const Connected = "connect\non\nwait 80\n";

const struct {
    const char* name;
    std::string written; // as a new user writes it
    std::string known;   // the form it means
} Twins[] = {
    // 2040 ms are 51 passes of 40 ms, anything more 52.
    // A last line without its line feed is a line, after blank ones too.
    {"LastLineWithoutLineFeed", "on\n\nwait 80\n\nprint Contrast\nexpect Contrast 5",
     "on\n\nwait 80\n\nprint Contrast\nexpect Contrast 5\n"},
    {"SecondsToWait", "on\nwait 2.04s\nprint lcd\n", "on\nwait 51\nprint lcd\n"},
    {"MinutesToWait", "on\nwait 0.034m\nprint lcd\n", "on\nwait 51\nprint lcd\n"},
    {"AMillisecondMore", "on\nwait 2.041s\nprint lcd\n", "on\nwait 52\nprint lcd\n"},
    {"TicksWhileOff", "wait 0.25s\nprint CommandTicks\nwait 0.05s\nprint CommandTicks\n",
     "wait 250ms\nprint CommandTicks\nwait 50ms\nprint CommandTicks\n"},
    {"WithinSeconds", "on\nwait 80\nwait until Cursor = 4 within 0.12s\nprint Cursor\n",
     "on\nwait 80\nwait until Cursor = 4 within 120ms\nprint Cursor\n"},
    {"WaitUntilDoubleEquals", "on\nwait 80\nwait until Contrast == 37 within 1\nprint Contrast\n",
     "on\nwait 80\nwait until Contrast = 37 within 1\nprint Contrast\n"},
    {"ExpectWithEquals", "on\nwait 80\nexpect Contrast = 37\nexpect Contrast == 36\nexpect lamp = red\n",
     "on\nwait 80\nexpect Contrast 37\nexpect Contrast 36\nexpect lamp red\n"},
    {"ExpectFramesDoubleEquals",
     std::string(Connected) + "expect frames rx any == 0\nexpect frames tx any == 0\n",
     std::string(Connected) + "expect frames rx any = 0\nexpect frames tx any = 0\n"},
    // A heading from the compass sensor, and its age a pass and then 13 more
    // (520 ms) on.
    {"HealthAgesInSeconds",
     std::string(Connected) + "rxframe E5 32 2C 01\nwait\nexpect health compass_age_ms == 0.04s\nwait 0.5s\n"
                              "expect health age_ms >= 0.5s\nexpect health age_ms < 0.5s\n",
     std::string(Connected) + "rxframe E5 32 2C 01\nwait\nexpect health compass_age_ms = 40\nwait 500ms\n"
                              "expect health age_ms >= 500\nexpect health age_ms < 500\n"},
};

TEST(ScriptForms, MeanWhatTheKnownFormsMean) {
    for (const auto& t : Twins) {
        const Outcome written = RunScript(t.written);
        const Outcome known = RunScript(t.known);
        EXPECT_EQ(written.status, known.status) << t.name << "\n" << written.err;
        EXPECT_EQ(written.out, known.out) << t.name;
        EXPECT_EQ(written.err, known.err) << t.name;
    }
}

// The twins are told apart where they should be: a millisecond more is a
// pass more, and a failed check is reported, so that equal outputs above
// say something.
TEST(ScriptForms, TheTwinsSeeWhatTheyCheck) {
    EXPECT_NE(RunScript("on\nwait 51\nprint lcd\n").out, RunScript("on\nwait 52\nprint lcd\n").out);
    const Outcome equals = RunScript("on\nwait 80\nexpect Contrast == 36\n");
    EXPECT_EQ(equals.status, 1);
    EXPECT_EQ(equals.err, "s.zb:3: expected Contrast=36, found Contrast=37\n");
    const Outcome age = RunScript(std::string(Connected) + "rxframe E5 32 2C 01\nwait\nwait 0.5s\n"
                                                           "expect health age_ms < 0.5s\n",
                                  {"--line", "instant"});
    EXPECT_EQ(age.status, 1);
    EXPECT_EQ(age.err.rfind("s.zb:7: expected health age_ms < 500, found 560 (", 0), 0u) << age.err;
    const Outcome until = RunScript("on\nwait 80\nwait until Contrast == 36 within 1\n");
    EXPECT_EQ(until.status, 1);
    EXPECT_EQ(until.err, "s.zb:3: wait until Contrast == 36: not so after 1 pass, found Contrast=37\n");
}

// A file's name in double quotes keeps its blanks, as it stands between the
// quotes; without them (or with a quote that no other ends) its words are
// joined by one blank, as they always were.
TEST(ScriptForms, AFileNameInQuotesKeepsItsBlanks) {
    const std::string folder = MakeFolder();
    WriteText(folder + "/t  t.trace", "10.000 rx 82 E5 01 0A 4B 83\n");
    const Outcome o = RunScript("on\nwait 52\nexpect lcd \"a  b.lcd\"\nsave lcd \"c \t d.png\"\n"
                                "expect lcd e   f.lcd\nreplay \"t  t.trace\"\nexpect lcd \"g  h.lcd\n",
                                {}, folder);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.err, "s.zb:3: new golden written: a  b.lcd\n"
                     "s.zb:3: expect lcd a  b.lcd: new golden written: review it\n"
                     "s.zb:5: new golden written: e f.lcd\n"
                     "s.zb:5: expect lcd e f.lcd: new golden written: review it\n"
                     "s.zb:7: new golden written: \"g h.lcd\n"
                     "s.zb:7: expect lcd \"g h.lcd: new golden written: review it\n");
    for (const char* name : {"a  b.lcd", "c \t d.png", "e f.lcd", "\"g h.lcd"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << name;
    EXPECT_FALSE(std::filesystem::exists(folder + "/a b.lcd"));
}

} // namespace
} // namespace zeph::bench::test
