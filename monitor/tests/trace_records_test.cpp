#include "monitor/trace_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link/commands.h"
#include "monitor/tests/records.h"
#include "monitor/trace.h"

namespace monitor::test {
namespace {

struct Chunk {
    Direction direction;
    Micros time;
    Bytes bytes;
};

// The records as the line's decoder made them, in time order, as a trace
// holds them.
std::vector<Record> DecodeLive(const std::vector<Chunk>& chunks) {
    Decoder decoder;
    std::vector<Record> records;
    for (const Chunk& c : chunks) {
        decoder.Idle(c.time, records);
        decoder.Feed(c.direction, c.time, c.bytes.data(), c.bytes.size(), records);
    }
    decoder.Finish(records);
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.time < b.time; });
    return records;
}

std::vector<std::string> Lines(const std::vector<Record>& records) {
    std::vector<std::string> lines;
    for (const Record& r : records)
        lines.push_back(TraceLine(r));
    return lines;
}

TEST(MonitorTraceRecords, ATraceDecodesBackToTheRecordsItWasWrittenFrom) {
    const Bytes heading = Frame(zeph::DisplayAddress, {50, 0x2C, 0x01, 2});
    Bytes spoilt = Frame(zeph::DisplayAddress, {0x0A});
    spoilt[4] ^= 0xFF;
    const std::vector<Chunk> chunks = {
        // A command, answered: the acknowledge is the attitude sensor's.
        {Direction::Tx, 0, Transmission(zeph::AttitudeAddress, {zeph::AttitudeCommand, 12})},
        {Direction::Rx, 5'000, Frame(zeph::DisplayAddress, {0x0A})},
        // Noise from the display, and a frame that stops: both closed by
        // the gap at once, the later one first.
        {Direction::Tx, 10'000, {0x11, 0x22}},
        {Direction::Rx, 20'000, Bytes(heading.begin(), heading.begin() + 3)},
        {Direction::Rx, 400'000, spoilt},
        // A frame in two pieces.
        {Direction::Rx, 401'000, Bytes(heading.begin(), heading.begin() + 4)},
        {Direction::Rx, 402'000, Bytes(heading.begin() + 4, heading.end())},
    };
    const std::vector<Record> live = DecodeLive(chunks);
    ASSERT_EQ(live.size(), 7u);
    std::string text = TraceHeading("the test's start");
    for (const std::string& line : Lines(live))
        text += line + "\n";
    TraceFileLines lines;
    std::string warning;
    std::string error;
    ASSERT_TRUE(ParseTraceText(text, "t.trace", lines, warning, error)) << error;
    EXPECT_EQ(warning, "");
    EXPECT_EQ(Lines(DecodeTrace(lines)), Lines(live));
}

} // namespace
} // namespace monitor::test
