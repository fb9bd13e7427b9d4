// Screens that differ from their goldens: the report with its marked picture,
// the pictures written beside the script, missing goldens and --update.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/tests/bench_run.h"
#include "core/host.h"
#include "hosting/png_writer.h"
#include "hosting/screen_diff.h"
#include "hosting/tests/png_decode.h"
#include "lcd/framebuffer.h"

namespace zeph::bench::test {
namespace {

using namespace hosting;
using namespace hosting::test;

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

TEST(ExpectLcd, AFailureGivesTheCountTheBoxAndTheMarkedPicture) {
    const std::string folder = MakeFolder();
    WriteText(folder + "/one.lcd", PictureWith({{12, 5}, {14, 7}}));
    const Outcome o = RunScript("expect lcd one.lcd\nprint lamp\n", {}, folder);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "Lamp=red\n");
    EXPECT_EQ(o.err.rfind("s.zb:1: expect lcd one.lcd: 2 pixels differ in columns 12..14, rows 5..7\n"
                          "  (# dark in both, . clear in both, + dark only on the screen, - dark only in the "
                          "golden)\n"
                          "     111\n"
                          "     234\n"
                          "   5 -..\n"
                          "   6 ...\n"
                          "   7 ..-\n",
                          0),
              0u)
        << o.err;
    // Beside the script, named after it and the golden.
    EXPECT_NE(
        o.err.find("  pictures: s.one.actual.lcd, s.one.actual.png, s.one.expected.png, s.one.diff.png\n"),
        std::string::npos)
        << o.err;
    EXPECT_TRUE(Exists(folder + "/s.one.diff.png"));
}

TEST(ExpectLcd, WritesTheScreenTheGoldenAndTheDifference) {
    // The golden is blank; the screen shows the first splash frame.
    const std::string folder = MakeFolder();
    const std::string artifacts = folder + "/out/deeper";
    WriteText(folder + "/blank.lcd", PictureWith({{0, 0}}));
    const Outcome o = RunScript("on\nexpect lcd blank.lcd\n", {"--artifacts", artifacts}, folder);
    EXPECT_EQ(o.status, 1);
    const std::string base = artifacts + "/s.blank";
    const std::string actual = ReadText(base + ".actual.lcd");
    const Outcome printed = RunScript("on\nprint lcd\n");
    EXPECT_EQ(actual, printed.out);
    const std::size_t dark = actual.find('#');
    ASSERT_NE(dark, std::string::npos);
    const u32 x = static_cast<u32>(dark % 115);
    const u32 y = static_cast<u32>(dark / 115);
    const auto png = [](const std::string& path) {
        const std::string bytes = ReadText(path);
        EXPECT_GT(bytes.size(), 8u) << path;
        return Decode(std::vector<u8>(bytes.begin(), bytes.end()));
    };
    const DecodedPng diff = png(base + ".diff.png");
    ASSERT_EQ(diff.width, LcdPictureWidth);
    ASSERT_EQ(diff.height, LcdPictureHeight);
    EXPECT_EQ(ColourAt(diff, 2 * x, 2 * y), DiffExtraRgb);
    EXPECT_EQ(ColourAt(diff, 2 * x + 1, 2 * y + 1), DiffExtraRgb);
    EXPECT_EQ(ColourAt(diff, 0, 0), DiffMissingRgb); // (0, 0) is dark only in the golden
    EXPECT_EQ(ColourAt(diff, 227, 127), DiffClearRgb);
    const DecodedPng shown = png(base + ".actual.png");
    EXPECT_EQ(ColourAt(shown, 2 * x, 2 * y), LcdDarkRgb);
    EXPECT_EQ(ColourAt(shown, 0, 0), LcdClearRgb);
    const DecodedPng golden = png(base + ".expected.png");
    EXPECT_EQ(ColourAt(golden, 0, 0), LcdDarkRgb);
    EXPECT_EQ(ColourAt(golden, 2 * x, 2 * y), LcdClearRgb);
    EXPECT_FALSE(Exists(folder + "/s.blank.actual.lcd")); // only where --artifacts said
}

// Pictures that cannot be written make the run an error (exit 2), as any file
// does, and leave no half-written .actual.lcd that would look ready to
// become a golden.
TEST(ExpectLcd, PicturesThatCannotBeWrittenAreAnErrorAndNeverHalfWritten) {
    // The golden differs from the screen in one pixel, so that the report on
    // standard error stays short.
    std::string golden = RunScript("on\nprint lcd\n").out;
    ASSERT_EQ(golden.size(), 64u * 115);
    golden[0] = golden[0] == '#' ? '.' : '#';
    const struct {
        const char* name;
        bool artifactsIsAFile;
        rlim_t fileBytes; // the most a file may grow to, as on a nearly full disk; 0: no limit
    } cases[] = {
        {"--artifacts names a regular file", true, 0},
        {"the disk fills while the pictures are written", false, 4096},
    };
    for (const auto& c : cases) {
        const std::string folder = MakeFolder();
        const std::string artifacts = folder + "/out";
        WriteText(folder + "/g.lcd", golden);
        if (c.artifactsIsAFile) WriteText(artifacts, "a file");
        if (!c.artifactsIsAFile) std::filesystem::create_directory(artifacts);
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        if (c.fileBytes > 0) {
            const rlimit limit{c.fileBytes, before.rlim_max};
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        }
        const Outcome o = RunScript("on\nexpect lcd g.lcd\n", {"--artifacts", artifacts}, folder);
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(o.status, 2) << c.name << ": " << o.err;
        EXPECT_NE(o.err.find("s.zb:2: expect lcd g.lcd: 1 pixel differs"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("s.zb:2: cannot write the pictures: " + artifacts + "/s.g."), std::string::npos)
            << c.name << ": " << o.err;
        if (c.artifactsIsAFile) continue;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(artifacts))
            left.push_back(entry.path().filename().string());
        EXPECT_TRUE(left.empty()) << c.name << ": " << left.front();
    }
}

// Under the file size limit (ulimit -f) with its signal as the shell leaves
// it, every file the bench and zeph-lcd-png write fails as a write does: one
// line, an exit status, and no part of the file left. (SIGXFSZ killed them
// without a word, a partial file beside.)
TEST(ExpectLcd, AFileSizeLimitIsAWriteErrorLikeAnyOther) {
    const struct {
        const char* script; // run by the bench; nullptr: zeph-lcd-png draws g.lcd
        int status;
        const char* says;
    } cases[] = {
        {"on\nsave lcd out.png\n", 2, "s.zb:2: cannot write out.png: File too large\n"},
        {"on\nexpect lcd new.lcd\n", 2, "s.zb:2: cannot write new.lcd: File too large\n"},
        {nullptr, 1, "zeph-lcd-png: cannot write out.png: File too large\n"},
    };
    for (const auto& c : cases) {
        const std::string folder = MakeFolder();
        WriteText(folder + "/g.lcd", BlankPicture());
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        ASSERT_EQ(std::signal(SIGXFSZ, SIG_DFL), SIG_DFL);
        const rlimit limit{4096, before.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        const Outcome o = c.script != nullptr
                              ? RunScript(c.script, {}, folder)
                              : RunProgram(ZEPH_LCD_PNG_PROGRAM, {"g.lcd", "out.png"}, folder);
        setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string()[0] != '.') // the run's own output
                left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (c.script != nullptr ? std::vector<std::string>{"g.lcd", "s.zb"}
                                             : std::vector<std::string>{"g.lcd"}))
            << o.err;
    }
}

TEST(ExpectLcd, TheSameGoldenFailingTwiceKeepsBothPictures) {
    const std::string folder = MakeFolder();
    WriteText(folder + "/g.lcd", PictureWith({{1, 1}}));
    const Outcome o = RunScript("expect lcd g.lcd\non\nexpect lcd g.lcd\n", {}, folder);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(ReadText(folder + "/s.g.actual.lcd"), BlankPicture());
    EXPECT_NE(ReadText(folder + "/s.g.2.actual.lcd"), BlankPicture());
}

TEST(ExpectLcd, AMissingGoldenIsWrittenAndCountsAsAFailure) {
    const std::string folder = MakeFolder();
    const std::string script = "on\nwait 52\nexpect lcd new/splash.lcd\nexpect lcd new/splash.lcd\n";
    const Outcome first = RunScript(script, {}, folder);
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(first.err, "s.zb:3: new golden written: new/splash.lcd\n"
                         "s.zb:3: expect lcd new/splash.lcd: new golden written: review it\n");
    EXPECT_EQ(ReadText(folder + "/new/splash.lcd"), RunScript("on\nwait 52\nprint lcd\n").out);
    const Outcome second = RunScript(script, {}, folder);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err, "");

    // With --update a new golden passes.
    const std::string other = MakeFolder();
    const Outcome updated = RunScript("expect lcd g.lcd\n", {"--update"}, other);
    EXPECT_EQ(updated.status, 0) << updated.err;
    EXPECT_EQ(ReadText(other + "/g.lcd"), BlankPicture());
}

TEST(ExpectLcd, UpdateRewritesOnlyTheGoldensThatDiffer) {
    const std::string folder = MakeFolder();
    // Line ends a rewrite would not keep show whether a file was touched.
    std::string same = BlankPicture();
    for (std::size_t at = same.find('\n'); at != std::string::npos; at = same.find('\n', at + 2))
        same.replace(at, 1, "\r\n");
    WriteText(folder + "/same.lcd", same);
    WriteText(folder + "/changed.lcd", PictureWith({{3, 4}}));
    const std::string script = "expect lcd same.lcd\nexpect lcd changed.lcd\nexpect Contrast 0\n";
    const Outcome o = RunScript(script, {"--update"}, folder);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "s.zb:2: golden updated: changed.lcd\n");
    EXPECT_EQ(ReadText(folder + "/same.lcd"), same);
    EXPECT_EQ(ReadText(folder + "/changed.lcd"), BlankPicture());
    EXPECT_EQ(RunScript(script, {}, folder).status, 0);

    // One golden cannot hold two pictures: the line that needs the other one fails.
    const Outcome twice =
        RunScript("expect lcd changed.lcd\non\nexpect lcd changed.lcd\n", {"--update"}, folder);
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("s.zb:3: expect lcd changed.lcd: "), std::string::npos) << twice.err;
    EXPECT_NE(twice.err.find(", from the golden as line 1 left it\n"), std::string::npos) << twice.err;
    EXPECT_EQ(ReadText(folder + "/changed.lcd"), BlankPicture());
}

TEST(ExpectLcd, UpdateWritesGoldensOnlyWhenEveryOtherCheckHeld) {
    // A golden shared by two scripts must not flip to the picture of a run
    // that went wrong elsewhere.
    const std::string folder = MakeFolder();
    const std::string old = PictureWith({{3, 4}});
    WriteText(folder + "/changed.lcd", old);
    const struct {
        const char* script;
        int status;
        const char* err; // on standard error
        bool written;
    } cases[] = {
        {"expect lcd changed.lcd\nexpect lcd new.lcd\nexpect Contrast 5\n", 1,
         "s.zb:3: expected Contrast=5, found Contrast=0\n"
         "s.zb:1: golden not updated, since a check of the script failed: changed.lcd\n"
         "s.zb:2: golden not updated, since a check of the script failed: new.lcd\n",
         false},
        {"expect Contrast 5\nexpect lcd changed.lcd\nexpect lcd new.lcd\n", 1,
         "s.zb:1: expected Contrast=5, found Contrast=0\n"
         "s.zb:2: golden not updated, since a check of the script failed: changed.lcd\n"
         "s.zb:3: golden not updated, since a check of the script failed: new.lcd\n",
         false},
        {"expect lcd changed.lcd\nexpect lcd new.lcd\nexpect Contrast 0\n", 0,
         "s.zb:1: golden updated: changed.lcd\ns.zb:2: new golden written: new.lcd\n", true},
    };
    for (const auto& c : cases) {
        WriteText(folder + "/changed.lcd", old);
        std::remove((folder + "/new.lcd").c_str());
        const Outcome o = RunScript(c.script, {"--update"}, folder);
        EXPECT_EQ(o.status, c.status) << c.script;
        EXPECT_EQ(o.err, c.err) << c.script;
        EXPECT_EQ(ReadText(folder + "/changed.lcd"), c.written ? BlankPicture() : old) << c.script;
        EXPECT_EQ(access((folder + "/new.lcd").c_str(), F_OK) == 0, c.written) << c.script;
    }
    // Among many scripts, the line says why.
    WriteText(folder + "/changed.lcd", old);
    std::remove((folder + "/new.lcd").c_str());
    WriteText(folder + "/s.zb", cases[0].script);
    const Outcome many = RunBench({"--update", "-j", "1", "s.zb", "s.zb"}, folder);
    EXPECT_EQ(
        many.out.substr(0, many.out.find('\n')),
        "FAIL  s.zb:3: expected Contrast=5, found Contrast=0 (2 goldens not updated, since a check failed)");
}

TEST(ExpectLcd, QuestionMarkPixelsAreNotComparedAndUpdateKeepsThem) {
    // The first splash frame as golden, with a dark pixel and its two
    // neighbours in the row made '?'.
    const std::string folder = MakeFolder();
    const std::string screen = RunScript("on\nprint lcd\n").out;
    ASSERT_EQ(screen.size(), 115u * 64u);
    std::size_t at = screen.find('#');
    while (at != std::string::npos && (at % 115 < 2 || at % 115 > 111))
        at = screen.find('#', at + 1);
    ASSERT_NE(at, std::string::npos);
    const int x = static_cast<int>(at % 115);
    const int y = static_cast<int>(at / 115);
    std::string golden = screen;
    golden.replace(at - 1, 3, "???");
    WriteText(folder + "/g.lcd", golden);
    const Outcome same = RunScript("on\nexpect lcd g.lcd\n", {}, folder);
    EXPECT_EQ(same.status, 0) << same.err;

    // Two pixels either side of them differ: the box spans the '?' pixels too.
    const auto flipped = [](char c) { return c == '#' ? '.' : '#'; };
    golden[at - 2] = flipped(screen[at - 2]);
    golden[at + 2] = flipped(screen[at + 2]);
    WriteText(folder + "/g.lcd", golden);
    const Outcome o = RunScript("on\nexpect lcd g.lcd\n", {}, folder);
    EXPECT_EQ(o.status, 1);
    const std::string box = "2 pixels differ in columns " + std::to_string(x - 2) + ".." +
                            std::to_string(x + 2) + ", rows " + std::to_string(y) + ".." + std::to_string(y);
    EXPECT_NE(o.err.find(box), std::string::npos) << o.err;
    const auto mark = [&](std::size_t i) { return screen[i] == '#' ? '+' : '-'; };
    const std::string row =
        (y < 10 ? " " : "") + std::to_string(y) + " " + mark(at - 2) + "???" + mark(at + 2) + "\n";
    EXPECT_NE(o.err.find(row), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("? not compared"), std::string::npos) << o.err;
    const std::string bytes = ReadText(folder + "/s.g.expected.png");
    const DecodedPng expected = Decode(std::vector<u8>(bytes.begin(), bytes.end()));
    EXPECT_EQ(ColourAt(expected, 2 * static_cast<u32>(x), 2 * static_cast<u32>(y)), LcdIgnoredRgb);

    // --update takes the screen's pixels and keeps the '?' where they were.
    const Outcome updated = RunScript("on\nexpect lcd g.lcd\n", {"--update"}, folder);
    EXPECT_EQ(updated.status, 0) << updated.err;
    std::string kept = screen;
    kept.replace(at - 1, 3, "???");
    EXPECT_EQ(ReadText(folder + "/g.lcd"), kept);

    // zeph-lcd-png draws them in the same third colour.
    const std::string command =
        std::string(ZEPH_LCD_PNG_PROGRAM) + " '" + folder + "/g.lcd' '" + folder + "/g.png'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string drawnBytes = ReadText(folder + "/g.png");
    const DecodedPng drawn = Decode(std::vector<u8>(drawnBytes.begin(), drawnBytes.end()));
    EXPECT_EQ(ColourAt(drawn, 2 * static_cast<u32>(x), 2 * static_cast<u32>(y)), LcdIgnoredRgb);
    EXPECT_EQ(ColourAt(drawn, 2 * static_cast<u32>(x + 2), 2 * static_cast<u32>(y)),
              screen[at + 2] == '#' ? LcdDarkRgb : LcdClearRgb);
}

} // namespace
} // namespace zeph::bench::test
