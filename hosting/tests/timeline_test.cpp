// The timeline's recorder: what it writes in its data file, read back as
// any reader of the file would, and the page that carries the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/state.h"
#include "hosting/timeline.h"
#include "monitor/session.h"
#include "unit/state_table.h"

namespace zeph::hosting {
namespace {

using Json = nlohmann::json;
using Picture = std::vector<u8>;

// The pictures as a reader rebuilds them: each from the one before (the
// first from a clear screen) and its changes.
std::vector<Picture> Rebuilt(const Json& data) {
    std::vector<Picture> pictures;
    Picture last(FrameBufferSize, 0);
    for (const Json& p : data["pictures"]) {
        for (const Json& change : p[1]) {
            const std::string base64 = change[1];
            // Base64 by hand: four digits, three bytes.
            const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
            std::size_t at = change[0];
            for (std::size_t i = 0; i + 4 <= base64.size(); i += 4) {
                unsigned v = 0;
                int pad = 0;
                for (std::size_t k = 0; k < 4; ++k) {
                    const char c = base64[i + k];
                    v = v << 6 | (c == '=' ? 0 : static_cast<unsigned>(digits.find(c)));
                    pad += c == '=';
                }
                for (int k = 0; k < 3 - pad; ++k)
                    last.at(at++) = static_cast<u8>(v >> (16 - 8 * k));
            }
        }
        pictures.push_back(last);
    }
    return pictures;
}

Picture Filled(u8 value) {
    return Picture(FrameBufferSize, value);
}

class TimelineTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetAllState(); }
    TimelineRecorder recorder{"fixture.zb", "the fixture's start"};
    Json Data() {
        recorder.Ended(1'000'000, "failed");
        return Json::parse(recorder.DataText());
    }
};

TEST_F(TimelineTest, PicturesAreKeptAsTheirChangesAndRebuiltWhole) {
    Picture a = Filled(0);
    a[0] = 0x81;
    a[FrameBufferSize - 1] = 0x18;
    Picture b = a;
    b[500] = 0xFF; // one byte changed
    Picture c = b;
    for (std::size_t i = 100; i < 300; i += 3) // many bytes close together
        c[i] = 0x42;
    // Presented: a twice (kept once), b, c, and a again.
    const std::vector<const Picture*> presented = {&a, &a, &b, &c, &a};
    for (std::size_t i = 0; i < presented.size(); ++i)
        recorder.Presented(static_cast<monitor::Micros>(40'000 * i), presented[i]->data());
    const Json data = Data();
    EXPECT_EQ(data["format"], "zeph-timeline");
    EXPECT_EQ(data["version"], 1);
    ASSERT_EQ(data["pictures"].size(), 4u);
    EXPECT_EQ(Rebuilt(data), (std::vector<Picture>{a, b, c, a}));
    std::vector<monitor::Micros> times;
    for (const Json& p : data["pictures"])
        times.push_back(p[0]);
    EXPECT_EQ(times, (std::vector<monitor::Micros>{0, 80'000, 120'000, 160'000}));
    // The first against a clear screen: its two set bytes, far apart, as two
    // changes; b against a: one change of one byte.
    EXPECT_EQ(data["pictures"][0][1].size(), 2u);
    EXPECT_EQ(data["pictures"][1][1], Json::parse(R"([[500, "/w=="]])"));
}

TEST_F(TimelineTest, AnActionShowsTheScreenBeforeItAndAfterIt) {
    const Picture p0 = Filled(1), p1 = Filled(2), p2 = Filled(3);
    recorder.Presented(0, p0.data());
    // A key, then a wait begun at once: the key's after is the next picture
    // presented; the wait's is the one shown as the next line begins.
    recorder.ActionBegan(40'000, 5, "push", InputLane::Key);
    recorder.ActionBegan(40'000, 6, "wait 2", InputLane::None);
    recorder.Presented(40'000, p1.data());
    recorder.Presented(80'000, p2.data());
    recorder.ActionBegan(120'000, 7, "expect Cursor 1", InputLane::None);
    recorder.Failed(120'000, 7, "expected Cursor 1, found 0", "", false);
    // An error of a line never begun (a replay's, say) belongs to no action.
    recorder.Failed(130'000, 99, "cannot write", "", true);
    const Json data = Data();
    const Json& actions = data["actions"];
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0]["text"], "push");
    EXPECT_EQ(actions[0]["lane"], "key");
    EXPECT_EQ(actions[0]["time"], 40'000);
    const auto shown = [&](std::size_t i) { return std::pair{actions[i]["before"], actions[i]["after"]}; };
    EXPECT_EQ(shown(0), std::pair(Json(0), Json(1)));
    EXPECT_EQ(shown(1), std::pair(Json(0), Json(2)));
    EXPECT_EQ(shown(2), std::pair(Json(2), Json(2)));
    ASSERT_EQ(data["failures"].size(), 2u);
    EXPECT_EQ(data["failures"][0]["action"], 2);
    EXPECT_EQ(data["failures"][0]["error"], false);
    EXPECT_EQ(data["failures"][1]["action"], nullptr);
    EXPECT_EQ(data["failures"][1]["error"], true);
    EXPECT_EQ(data["result"], "failed");
}

TEST_F(TimelineTest, StateIsWrittenAsItChangesWithThePageAndTheLamp) {
    const Picture p = Filled(0);
    recorder.Presented(0, p.data());
    recorder.Presented(40'000, p.data());
    Pitch = -120;
    recorder.Presented(80'000, p.data());
    recorder.LampSet(80'000, Lamp::Maroon);
    recorder.LampSet(120'000, Lamp::Maroon);
    recorder.LampSet(160'000, Lamp::Red);
    const Json data = Data();
    const Json& names = data["state"]["names"];
    const auto pitch = std::find(names.begin(), names.end(), "Pitch") - names.begin();
    std::vector<Json> pitchChanges;
    std::size_t atFirst = 0;
    for (const Json& c : data["state"]["changes"]) {
        if (c[0] == 0) ++atFirst;
        if (c[1] == pitch) pitchChanges.push_back(c);
    }
    // Every listed variable once at the first look, then only what changed.
    std::size_t listed = 0;
    for (const StateVariable& v : AllStateVariables)
        listed += v.listed;
    EXPECT_EQ(atFirst, listed);
    EXPECT_EQ(pitchChanges,
              (std::vector<Json>{Json::parse("[0, " + std::to_string(pitch) + ", \"0\"]"),
                                 Json::parse("[80000, " + std::to_string(pitch) + ", \"-120\"]")}));
    EXPECT_EQ(data["lamp"], Json::parse(R"([[80000, "maroon"], [160000, "red"]])"));
    EXPECT_EQ(data["pages"], Json::parse(R"([[0, "none"]])"));
    EXPECT_EQ(data["plots"], Json::parse(R"(["Pitch", "Bank", "Slip", "TurnRate", "Heading"])"));
}

TEST_F(TimelineTest, RecordsKeepTheirBytesVerdictAndMeaning) {
    // A heading of 300 from the compass sensor, then the same with a bad checksum.
    monitor::Session line([] { return monitor::Micros{0}; });
    line.Listen(recorder);
    const std::vector<u8> heading = {
        0x82, 0xE5, 0x03, 0x32, 0x2C, 0x01, 0xA5 ^ 0xE5 ^ 0x03 ^ 0x32 ^ 0x2C ^ 0x01, 0x83};
    std::vector<u8> spoilt = heading;
    spoilt[6] ^= 0x40;
    line.Feed(monitor::Direction::Rx, heading.data(), heading.size());
    line.Feed(monitor::Direction::Rx, spoilt.data(), spoilt.size());
    line.Close();
    const Json frames = Data()["frames"];
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0][1], "rx");
    EXPECT_EQ(frames[0][2], "ok");
    EXPECT_EQ(frames[0][3], "82E503322C015C83");
    EXPECT_NE(frames[0][5].get<std::string>().find("300"), std::string::npos) << frames[0][5];
    EXPECT_EQ(frames[1][2], "bad checksum");
}

TEST_F(TimelineTest, AClockSetBackByALoadedStateGoesOnFromWhereItWas) {
    const Picture p0 = Filled(1), p1 = Filled(2);
    recorder.Presented(100'000, p0.data());
    // A state saved at 20 ms loaded at 100 ms: its 60 ms come 40 ms on.
    recorder.ClockMoved(100'000, 20'000);
    recorder.ActionBegan(60'000, 3, "push", InputLane::Key);
    recorder.Presented(60'000, p1.data());
    const Json data = Data();
    EXPECT_EQ(data["pictures"][1][0], 140'000);
    EXPECT_EQ(data["actions"][0]["time"], 140'000);
    EXPECT_EQ(data["end"], 1'080'000);
}

TEST_F(TimelineTest, AChangeOfAnyOneVariableAloneIsSeen) {
    // Every listed variable in turn, one bit of its last byte flipped and
    // nothing else changed: one change, its own, at that moment.
    const Picture p = Filled(0);
    recorder.Presented(0, p.data());
    std::vector<std::string> changed;
    monitor::Micros time = 0;
    for (const StateVariable& v : AllStateVariables) {
        if (!v.listed) continue;
        const std::size_t size = (v.kind == StateKind::U8    ? 1
                                  : v.kind == StateKind::I32 ? 4
                                                             : sizeof(PageRoutine)) *
                                 v.count;
        static_cast<u8*>(v.address)[size - 1] ^= 1;
        time += 40'000;
        recorder.Presented(time, p.data());
        changed.push_back(v.name);
    }
    const Json data = Data();
    const Json& names = data["state"]["names"];
    std::vector<std::string> seen;
    for (const Json& c : data["state"]["changes"])
        if (c[0] != 0) {
            EXPECT_EQ(c[0], monitor::Micros{40'000} * static_cast<monitor::Micros>(seen.size() + 1)) << c;
            seen.push_back(names[c[1].get<std::size_t>()]);
        }
    EXPECT_EQ(seen, changed);
}

TEST_F(TimelineTest, ALongRunKeepsEveryPictureLineRecordAndChangeInItsPlace) {
    // Long enough for each list to be made on a thread of its own and for the
    // kept bytes to fill more than one block: every step a line, a change of
    // a byte and a number, a heading record and a new screen, and then a
    // change of an array alone, seen as the next line begins.
    constexpr int Steps = 3000;
    monitor::Micros now = 0;
    monitor::Session line([&now] { return now; });
    line.Listen(recorder);
    u8* const cursor = static_cast<u8*>(FindStateVariable("Cursor")->address);
    u8* const payload = static_cast<u8*>(FindStateVariable("RxPayload")->address);
    const auto shade = [](int step) { return static_cast<u8>(step % 250 + 1); };
    std::vector<std::string> hex;
    for (int step = 0; step < Steps; ++step) {
        now = monitor::Micros{step} * 40'000;
        recorder.ActionBegan(now, step + 1, "line " + std::to_string(step), InputLane::Key);
        Pitch = step;
        *cursor = static_cast<u8>(step & 1);
        // A heading below 128 from the compass sensor: no byte of it needs escaping.
        const u8 low = static_cast<u8>(step % 128);
        const std::vector<u8> heading = {0x82, 0xE5, 0x03, 0x32, low, 0x00, static_cast<u8>(0x71 ^ low),
                                         0x83};
        line.Feed(monitor::Direction::Rx, heading.data(), heading.size());
        char text[17];
        std::snprintf(text, sizeof text, "82E50332%02X00%02X83", low, 0x71 ^ low);
        hex.push_back(text);
        recorder.Presented(now, Filled(shade(step)).data());
        payload[0] = static_cast<u8>(step);
    }
    line.Close();
    const Json data = Data();
    const std::vector<Picture> pictures = Rebuilt(data);
    ASSERT_EQ(pictures.size(), std::size_t{Steps});
    const Json& actions = data["actions"];
    const Json& frames = data["frames"];
    ASSERT_EQ(actions.size(), std::size_t{Steps});
    ASSERT_EQ(frames.size(), std::size_t{Steps});
    for (int step = 0; step < Steps; ++step) {
        const auto at = static_cast<std::size_t>(step);
        const monitor::Micros time = monitor::Micros{step} * 40'000;
        ASSERT_EQ(data["pictures"][at][0], time) << step;
        ASSERT_EQ(pictures[at], Filled(shade(step))) << step;
        ASSERT_EQ(actions[at]["text"], "line " + std::to_string(step)) << step;
        ASSERT_EQ(actions[at]["line"], step + 1) << step;
        ASSERT_EQ(frames[at][0], time) << step;
        ASSERT_EQ(frames[at][3], hex[at]) << step;
    }
    // Each of the three variables as it was at each step: at the first look
    // 0 (the step's line begins before it is set), then its step's value,
    // the array's as the next step's line begins (the last as the run ends).
    const Json& names = data["state"]["names"];
    for (const char* name : {"Pitch", "Cursor", "RxPayload"}) {
        const auto index = std::find(names.begin(), names.end(), name) - names.begin();
        std::vector<Json> changes;
        for (const Json& c : data["state"]["changes"])
            if (c[1] == index) changes.push_back(c);
        ASSERT_EQ(changes.size(), std::size_t{Steps}) << name;
        for (int step = 0; step < Steps; ++step) {
            const std::string value = changes[static_cast<std::size_t>(step)][2];
            char expected[12];
            if (std::string(name) == "Pitch")
                std::snprintf(expected, sizeof expected, "%d", step);
            else if (std::string(name) == "Cursor")
                std::snprintf(expected, sizeof expected, "%d", step & 1);
            else
                std::snprintf(expected, sizeof expected, "%02X", step & 0xFF);
            const bool array = std::string(name) == "RxPayload";
            const monitor::Micros time = !array || step == 0 ? monitor::Micros{step} * 40'000
                                         : step + 1 < Steps  ? monitor::Micros{step + 1} * 40'000
                                                             : 1'000'000;
            ASSERT_EQ(changes[static_cast<std::size_t>(step)][0], time) << name << " at " << step;
            ASSERT_EQ(value.substr(0, std::strlen(expected)), expected) << name << " at " << step;
        }
    }
}

TEST(TimelinePage, CarriesItsDataWholeAndNothingFromOutside) {
    // Text that would end the page's script element or open a comment in it.
    const std::string data =
        R"({"format":"zeph-timeline","text":"</script><script>alert(1)</script> <!-- x"})";
    const std::string page = TimelinePage(data);
    const std::string open = "<script type=\"application/json\" id=\"timeline-data\">";
    const std::size_t start = page.find(open);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = page.find("</script>", start);
    const std::string carried = page.substr(start + open.size(), end - start - open.size());
    EXPECT_EQ(Json::parse(carried), Json::parse(data));
    EXPECT_EQ(carried.find("<!--"), std::string::npos);
    // No address of anything elsewhere: no scheme, no protocol-relative URL.
    EXPECT_EQ(page.find("://"), std::string::npos);
    EXPECT_EQ(page.find("src=\"//"), std::string::npos);
    EXPECT_EQ(page.find("href=\"//"), std::string::npos);
}

TEST_F(TimelineTest, ThePageWrittenCarriesTheDataFileBesideIt) {
    const Picture p = Filled(7);
    recorder.Presented(0, p.data());
    // A line whose text would end the page's script element.
    recorder.ActionBegan(40'000, 1, "print </script><!-- x", InputLane::None);
    recorder.Ended(80'000, "passed");
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "timeline-written";
    std::filesystem::create_directories(folder);
    std::string reason;
    ASSERT_TRUE(WriteTimeline(recorder, (folder / "t.timeline.html").string(), reason)) << reason;
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string page = read(folder / "t.timeline.html");
    const Json data = Json::parse(read(folder / "t.timeline.json"));
    EXPECT_EQ(data["actions"][0]["text"], "print </script><!-- x");
    const std::string open = "<script type=\"application/json\" id=\"timeline-data\">";
    const std::size_t start = page.find(open) + open.size();
    EXPECT_EQ(Json::parse(page.substr(start, page.find("</script>", start) - start)), data);
}

TEST_F(TimelineTest, ATimelineWrittenAgainReplacesBothFiles) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "timeline-again";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string pagePath = (folder / "t.timeline.html").string();
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string reason;
    for (const char* text : {"first run", "second run"}) {
        TimelineRecorder run{"t.zb", "the fixture's start"};
        run.ActionBegan(0, 1, text, InputLane::None);
        run.Ended(40'000, "passed");
        ASSERT_TRUE(WriteTimeline(run, pagePath, reason)) << reason;
    }
    const Json data = Json::parse(read(folder / "t.timeline.json"));
    EXPECT_EQ(data["actions"][0]["text"], "second run");
    const std::string page = read(pagePath);
    EXPECT_NE(page.find("second run"), std::string::npos);
    EXPECT_EQ(page.find("first run"), std::string::npos);
    // Nothing else left beside them.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
}

TEST(TimelinePage, DataFileBesideThePage) {
    EXPECT_EQ(TimelineDataPath("out/a.timeline.html"), "out/a.timeline.json");
    EXPECT_EQ(TimelineDataPath("page"), "page.json");
}

} // namespace
} // namespace zeph::hosting
