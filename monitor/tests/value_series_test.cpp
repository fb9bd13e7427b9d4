#include "monitor/value_series.h"

#include <gtest/gtest.h>
#include <utility>

#include "monitor/tests/records.h"

namespace monitor::test {
namespace {

using zeph::CompassAddress;
using zeph::DisplayAddress;

Record One(Direction d, const Bytes& bytes, Micros time) {
    std::vector<Record> records = Decode(d, bytes);
    EXPECT_EQ(records.size(), 1u);
    records[0].time = time;
    return records[0];
}

Bytes Spoilt(Bytes frame) {
    frame[frame.size() - 2] ^= 0xFF;
    return frame;
}

using Points = std::vector<std::pair<Micros, double>>;

Points PointsOf(const ValueSeries& series, Quantity q) {
    Points points;
    for (const ValueRow& row : series.All())
        if (row.Has(q)) points.emplace_back(row.time, row.Value(q));
    return points;
}

// What the display reads, frame by frame: the sensors' signs (65535 less,
// not 65536), the tenths' sub-format, the negative G flag, the turn rate of
// the longer form; a heading from the compass, after which the attitude
// sensor's is no longer taken; and nothing of a spoilt frame, a frame the
// display sent or one for another unit.
TEST(MonitorValueSeries, TakesWhatTheDisplayReadsOfEachGoodFrame) {
    const Bytes heading = Frame(DisplayAddress, {50, 0x2C, 0x01, 2});
    const Record records[] = {
        One(Direction::Rx, Frame(DisplayAddress, AttitudeBody(0, 0xFFF4, 5, 0xFE, 384, 0, 90)), 1000),
        One(Direction::Rx, Frame(DisplayAddress, AttitudeBody(5, 455, 30, 3, 512, 16, 2705, 0xFFFD)), 2000),
        One(Direction::Rx, Spoilt(Frame(DisplayAddress, AttitudeBody(0, 9, 9, 9, 9, 0, 9))), 2500),
        One(Direction::Tx, Frame(DisplayAddress, AttitudeBody(0, 8, 8, 8, 8, 0, 8)), 2600),
        One(Direction::Rx, Frame(CompassAddress, {50, 0x10, 0x00}), 2700),
        One(Direction::Rx, heading, 3000),
        One(Direction::Rx, Frame(DisplayAddress, AttitudeBody(4, 1, 2, 1, 256, 0, 45, 7)), 4000),
    };
    ValueSeries series;
    std::uint64_t seq = 0;
    for (const Record& r : records)
        series.Take(r, seq++);
    EXPECT_EQ(PointsOf(series, Quantity::Pitch), (Points{{1000, 5}, {2000, 3}, {4000, 2}}));
    EXPECT_EQ(PointsOf(series, Quantity::Bank), (Points{{1000, -11}, {2000, 45}, {4000, 1}}));
    EXPECT_EQ(PointsOf(series, Quantity::Slip), (Points{{1000, -1}, {2000, 3}, {4000, 1}}));
    EXPECT_EQ(PointsOf(series, Quantity::G), (Points{{1000, 1.5}, {2000, -2}, {4000, 1}}));
    EXPECT_EQ(PointsOf(series, Quantity::Turn), (Points{{2000, -2}, {4000, 7}}));
    EXPECT_EQ(PointsOf(series, Quantity::Heading), (Points{{1000, 90}, {2000, 270}, {3000, 300}}));
    EXPECT_EQ(series.First(), 1000);
    EXPECT_EQ(series.Last(), 4000);
    // A row a frame taken, with the frame's number.
    ASSERT_EQ(series.All().size(), 4u);
    EXPECT_EQ(series.All()[2].seq, 5u);
    EXPECT_EQ(series.Count(Quantity::Turn), 2u);
    EXPECT_EQ(series.Count(Quantity::Heading), 3u);
}

TEST(MonitorValueSeries, NamesTheNearestFrameAndForgetsTheRecordsGone) {
    ValueSeries series;
    const Bytes attitude = Frame(DisplayAddress, AttitudeBody(0, 1, 2, 0, 256, 0, 10));
    const Bytes heading = Frame(DisplayAddress, {50, 0x2C, 0x01, 2});
    // Sequence numbers 10 to 13 (the ack in between plots nothing).
    series.Take(One(Direction::Rx, attitude, 0), 10);
    series.Take(One(Direction::Rx, Frame(DisplayAddress, {10}), 100), 11);
    series.Take(One(Direction::Rx, heading, 300), 12);
    series.Take(One(Direction::Rx, attitude, 1000), 13);
    const std::pair<Micros, std::uint64_t> nearest[] = {
        {-50, 10}, {0, 10}, {149, 10}, {150, 10}, {151, 12}, {640, 12}, {660, 13}, {5000, 13},
    };
    for (const auto& [time, seq] : nearest) {
        std::uint64_t found = 0;
        ASSERT_TRUE(series.NearestSeq(time, found)) << time;
        EXPECT_EQ(found, seq) << time;
    }
    series.DropBefore(12);
    EXPECT_EQ(series.First(), 300);
    EXPECT_EQ(PointsOf(series, Quantity::Pitch), (Points{{1000, 2}}));
    EXPECT_EQ(series.Count(Quantity::Pitch), 1u);
    std::uint64_t found = 0;
    ASSERT_TRUE(series.NearestSeq(0, found));
    EXPECT_EQ(found, 12u);
    series.Clear();
    EXPECT_TRUE(series.Empty());
    EXPECT_FALSE(series.NearestSeq(0, found));
}

} // namespace
} // namespace monitor::test
