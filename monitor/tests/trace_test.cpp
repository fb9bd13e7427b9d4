#include "monitor/trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "monitor/tests/records.h"
#include "monitor/trace_file.h"

namespace monitor::test {
namespace {

Record HeadingRecord(Micros time) {
    Record r = Decode(Direction::Rx, Frame(zeph::DisplayAddress, {50, 0x2C, 0x01, 2}))[0];
    r.time = time;
    return r;
}

TEST(MonitorTrace, ARecordLineHoldsTimeDirectionHexAndMeaning) {
    EXPECT_EQ(TraceLine(HeadingRecord(1234567)),
              "1234.567 rx 82 E5 04 32 2C 01 02 59 83 # compass sensor → display | heading + tilt | "
              "heading 300°, tilt mode 3D A | ok");
    EXPECT_EQ(TraceTime(0), "0.000");
    EXPECT_EQ(TraceTime(5), "0.005");
    EXPECT_EQ(TraceTime(-1), "0.000");
}

TEST(MonitorTrace, LinesReadBackIntoTimeDirectionAndBytes) {
    const struct {
        const char* line;
        Micros time;
        Direction direction;
        Bytes bytes;
    } cases[] = {
        {"1234.567 rx 82 E5 04 # anything", 1234567, Direction::Rx, {0x82, 0xE5, 0x04}},
        {"0.001 tx e5", 1, Direction::Tx, {0xE5}},
        {"12 rx 0a", 12000, Direction::Rx, {0x0A}},
        {"12.5 rx 0A\r\n", 12500, Direction::Rx, {0x0A}},
        {"  7.000\ttx  01   02#x", 7000, Direction::Tx, {0x01, 0x02}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TraceEntry entry;
        std::string error;
        ASSERT_EQ(ParseTraceLine(c.line, entry, error), TraceLineType::Record) << error;
        EXPECT_EQ(entry.time, c.time);
        EXPECT_EQ(entry.direction, c.direction);
        EXPECT_EQ(entry.bytes, c.bytes);
    }
}

TEST(MonitorTrace, CommentsAndBlankLinesAreSkipped) {
    for (const char* line : {"", "\n", "   ", "# ZEPH link trace", "  # indented comment"}) {
        TraceEntry entry;
        std::string error;
        EXPECT_EQ(ParseTraceLine(line, entry, error), TraceLineType::Skip) << line;
    }
}

TEST(MonitorTrace, ABadLineSaysWhatIsWrong) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"12.3456 rx 82", "bad time '12.3456'"},
        {"-1.000 rx 82", "bad time '-1.000'"},
        {"1e3 rx 82", "bad time '1e3'"},
        {"12. rx 82", "bad time '12.'"},
        {"99999999999999999999 rx 82", "bad time '99999999999999999999'"},
        {"1.000 up 82", "unknown direction 'up' (rx or tx)"},
        {"1.000 RX 82", "unknown direction 'RX' (rx or tx)"},
        {"1.000", "no direction (rx or tx)"},
        {"1.000 rx 8G", "bad hex byte '8G'"},
        {"1.000 rx 820", "bad hex byte '820'"},
        {"1.000 rx # only a comment", "no bytes"},
    };
    for (const auto& c : cases) {
        TraceEntry entry;
        std::string error;
        EXPECT_EQ(ParseTraceLine(c.line, entry, error), TraceLineType::Bad) << c.line;
        EXPECT_EQ(error, c.error);
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MonitorTrace, AWrittenTraceReadsBackRecordForRecord) {
    const std::string path = testing::TempDir() + "monitor_trace_test_" + std::to_string(getpid()) + ".trace";
    const Bytes stream = Join({Transmission(zeph::AttitudeAddress, {53, 9, 0xF4, 0x01}), {0x01, 0x02}});
    std::vector<Record> records = Decode(Direction::Tx, stream);
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].time = static_cast<Micros>(i) * 1001;
    {
        TraceWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Open(path, "the bench's start", error)) << error;
        for (const Record& r : records)
            writer.Write(r);
        ASSERT_TRUE(writer.Close(error)) << error;
    }
    std::istringstream text(ReadFile(path));
    std::vector<TraceEntry> read;
    std::string line;
    bool sawOrigin = false;
    while (std::getline(text, line)) {
        sawOrigin = sawOrigin || line.find("the bench's start") != std::string::npos;
        TraceEntry entry;
        std::string error;
        const TraceLineType type = ParseTraceLine(line, entry, error);
        ASSERT_NE(type, TraceLineType::Bad) << line << ": " << error;
        if (type == TraceLineType::Record) read.push_back(entry);
    }
    EXPECT_TRUE(sawOrigin);
    ASSERT_EQ(read.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(read[i].time, records[i].time);
        EXPECT_EQ(read[i].direction, Direction::Tx);
        EXPECT_EQ(read[i].bytes, records[i].bytes);
    }
    std::remove(path.c_str());
}

TEST(MonitorTrace, ATraceThatCannotBeWrittenSaysSo) {
    TraceWriter writer;
    std::string error;
    EXPECT_FALSE(writer.Open("/nonexistent-folder/x.trace", "start", error));
    EXPECT_EQ(error, "cannot write the trace /nonexistent-folder/x.trace: No such file or directory");
    EXPECT_FALSE(writer.IsOpen());
}

TEST(MonitorTrace, ATraceIsReadOnlyAsFarAsItCanGo) {
    // A device without an end, a file one byte too long, and what does not read.
    // Named for this process: test runs elsewhere on the machine share the folder.
    const std::string large = ::testing::TempDir() + "monitor_large_" + std::to_string(getpid()) + ".trace";
    std::ofstream(large).put('#');
    ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(MaxTraceBytes + 1)), 0);
    const std::string limit = ": longer than 1024 MB, the most a trace may hold";
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {"/dev/zero", "cannot read the trace t" + limit},
        {large, "cannot read the trace t" + limit},
        {"/", "cannot read the trace t: Is a directory"},
        {"/nonexistent-folder/x.trace", "cannot read the trace t: No such file or directory"},
    };
    for (const auto& c : cases) {
        std::vector<TraceFileLine> lines;
        std::string error;
        EXPECT_FALSE(ReadTraceFile(c.path, "t", lines, error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    std::remove(large.c_str());
}

} // namespace
} // namespace monitor::test
