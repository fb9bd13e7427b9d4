/*
 * Checks the statistics of a line against one short recording whose numbers can be worked out by
 * hand. FourSeconds decodes timed bytes of both directions into one list of records and counts
 * them, and the tests read the counts, the rates and the printed text from the result.
 */
#include "monitor/line_stats.h"

#include <gtest/gtest.h>

#include <vector>

#include "monitor/decoder.h"
#include "monitor/tests/records.h"

namespace monitor::test {
namespace {

// Four seconds of a line: a heading, a spoilt heading, a command (claim byte
// and frame), a long silence, a heading.
LineStats FourSeconds() {
    Decoder decoder;
    std::vector<Record> records;
    // Both directions go through one decoder into one list, so the records reach the counter in
    // the order they were fed, which is the order of their times.
    const auto feed = [&](Direction d, Micros t, const Bytes& bytes) {
        decoder.Feed(d, t, bytes.data(), bytes.size(), records);
    };
    Bytes spoilt = Frame(zeph::DisplayAddress, {50, 44, 1});
    // The last byte but one is the checksum. One flipped bit spoils it but leaves the frame its
    // length and kind.
    spoilt[spoilt.size() - 2] ^= 1;
    feed(Direction::Rx, 0, Frame(zeph::DisplayAddress, {50, 44, 1}));
    feed(Direction::Rx, 1'000'000, spoilt);
    feed(Direction::Tx, 1'500'000, Transmission(zeph::AttitudeAddress, {53, 9, 100, 0}));
    feed(Direction::Rx, 4'000'000, Frame(zeph::DisplayAddress, {50, 44, 1}));
    decoder.Finish(records);
    StatsCounter counter;
    for (const Record& r : records)
        counter.Add(r);
    return counter.Stats();
}

// A frame of three body bytes is 8 bytes long, so three of them make 24. The spoilt one still
// counts as a frame and as a heading, but not as good.
TEST(LineStats, CountsFramesKindsAndBadFramesPerDirection) {
    const LineStats s = FourSeconds();
    const DirectionStats& rx = s.Of(Direction::Rx);
    EXPECT_EQ(rx.frames, 3u);
    EXPECT_EQ(rx.good, 2u);
    EXPECT_EQ(rx.bytes, 24u);
    EXPECT_EQ(rx.kinds.at("heading"), 3u);
    EXPECT_EQ(rx.verdicts[static_cast<int>(Verdict::BadChecksum)], 1u);
    const DirectionStats& tx = s.Of(Direction::Tx);
    EXPECT_EQ(tx.records, 2u); // the claim byte is no frame
    EXPECT_EQ(tx.frames, 1u);
    EXPECT_EQ(tx.bytes, 10u);
    EXPECT_EQ(tx.kinds.at("command 12 bump factor"), 1u);
}

TEST(LineStats, GivesRatesLoadAndTheLongestGap) {
    const LineStats s = FourSeconds();
    EXPECT_EQ(s.Span(), 4'000'000);
    EXPECT_DOUBLE_EQ(s.GoodRate(Direction::Rx), 0.5);
    // 24 bytes of 10 bits in 4 s at 19200 baud.
    EXPECT_DOUBLE_EQ(s.Load(Direction::Rx), 240.0 / 19200 / 4);
    // The gap is measured between neighbouring records of either direction: from the command at
    // 1.5 s to the heading at 4 s. Within rx alone it would be 3 s.
    EXPECT_EQ(s.longestGap, 2'500'000);
    EXPECT_EQ(s.longestGapEnd, 4'000'000);
    const std::string text = StatsText(s);
    EXPECT_NE(text.find("bad frames: bad checksum 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("longest gap: 2500.000 ms, before the record at 4000.000 ms"), std::string::npos)
        << text;
}

TEST(LineStats, SaysSoWhenThereIsNothing) {
    EXPECT_EQ(StatsText(LineStats{}), "no records\n");
}

} // namespace
} // namespace monitor::test
