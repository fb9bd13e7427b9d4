// The simulator's wire: each byte goes out once its stop bit has ended at
// 19200 baud and 10 bits a byte, 520.833 us a byte, 1,920 bytes a second;
// the expected times are that arithmetic, rounded up to the microsecond.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "sensors/paced_writer.h"

namespace sensors {
namespace {

using std::chrono::microseconds;

struct Written : PacedWriter::Sink {
    std::vector<Bytes> chunks;
    int gaveUpPair = 0;
    int gaveUpReplay = 0;
    bool fail = false;
    std::vector<std::vector<monitor::WireMark>> marks;
    bool Write(const Bytes& bytes, std::span<const monitor::WireMark> m) override {
        if (fail) return false;
        chunks.push_back(bytes);
        marks.emplace_back(m.begin(), m.end());
        return true;
    }
    void GaveUp(PacedWriter::From from) override {
        ++(from == PacedWriter::From::Pair ? gaveUpPair : gaveUpReplay);
    }
    std::size_t Total() const {
        std::size_t n = 0;
        for (const Bytes& c : chunks)
            n += c.size();
        return n;
    }
};

const Clock::time_point T0 = Clock::time_point{} + std::chrono::hours(1);

Bytes Frame(std::size_t size, std::uint8_t first = 0x82) {
    Bytes b(size, 0x00);
    b[0] = first;
    return b;
}

TEST(PacedWriter, EachByteGoesOutWhenItsStopBitEnds) {
    PacedWriter wire(Overload::Queue, T0);
    Written out;
    wire.Offer(Frame(21), PacedWriter::From::Pair, T0);
    wire.Flush(T0 + microseconds(520), out);
    EXPECT_TRUE(out.chunks.empty());
    EXPECT_EQ(wire.NextWake(), T0 + microseconds(521));
    wire.Flush(T0 + microseconds(521), out);
    EXPECT_EQ(out.Total(), 1u);
    // 20 bytes: 10416.7 us; 21 bytes, the whole attitude frame: 10937.5 us.
    wire.Flush(T0 + microseconds(10417), out);
    EXPECT_EQ(out.Total(), 20u);
    wire.Flush(T0 + microseconds(10938), out);
    EXPECT_EQ(out.Total(), 21u);
    EXPECT_EQ(wire.NextWake(), Clock::time_point::max());
}

TEST(PacedWriter, BothSensorsShareTheOneWire) {
    PacedWriter wire(Overload::Queue, T0);
    Written out;
    wire.Offer(Frame(21), PacedWriter::From::Pair, T0);
    wire.Offer(Frame(9, 0x83), PacedWriter::From::Pair, T0);
    // The second frame waits for the first: 30 bytes end at 15625 us.
    EXPECT_EQ(wire.DelayUs(T0), 15625);
    wire.Flush(T0 + microseconds(15624), out);
    EXPECT_EQ(out.Total(), 29u);
    wire.Flush(T0 + microseconds(15625), out);
    EXPECT_EQ(out.Total(), 30u);
    EXPECT_EQ(out.chunks.back().back(), 0x00);
}

// 30 bytes every 10 ms is 3,000 bytes a second: for 10 s the wire takes
// 30000 x 10 / 19200 = 15.625 s, so a frame offered at the last offer,
// 9.99 s, waits 15.625 - 9.99 = 5.635 s.
TEST(PacedWriter, QueuedOverloadIsToldOnceAndItsDelayGrows) {
    PacedWriter wire(Overload::Queue, T0);
    Written out;
    std::vector<std::string> warnings;
    for (int i = 0; i < 1000; ++i) {
        const Clock::time_point now = T0 + std::chrono::milliseconds(10 * i);
        EXPECT_TRUE(wire.Offer(Frame(30), PacedWriter::From::Pair, now));
        wire.Flush(now, out);
        const std::string w = wire.OverloadWarning(now);
        if (!w.empty()) warnings.push_back(w);
    }
    const Clock::time_point end = T0 + std::chrono::milliseconds(9990);
    EXPECT_EQ(wire.DelayUs(end), 5'635'000);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "offered 3,000 B/s on a 1,920 B/s line; every frame waits its turn and the delay "
                           "grows (--overload drop keeps it short)");
    EXPECT_EQ(wire.Text(end), "line: delay 5635 ms, offered 3,000 B/s of 1,920");
    // What went out went at the line's pace: 9.99 s carry 19180.8 bytes.
    EXPECT_EQ(out.Total(), 19180u);
    EXPECT_EQ(wire.Dropped(), 0u);
}

TEST(PacedWriter, DroppedOverloadKeepsTheDelayShort) {
    PacedWriter wire(Overload::Drop, T0);
    Written out;
    for (int i = 0; i < 1000; ++i) {
        const Clock::time_point now = T0 + std::chrono::milliseconds(10 * i);
        wire.Offer(Frame(30), PacedWriter::From::Pair, now);
        wire.Flush(now, out);
        // At most 50 ms behind, and the frame just taken (15.6 ms).
        EXPECT_LE(wire.DelayUs(now), PacedWriter::DropBacklogUs + 15625) << i;
    }
    // The wire stays full and carries what it can: of 1000 frames of 30
    // bytes it takes about 19200 / 30 = 640 in 10 s, and drops the rest.
    EXPECT_GT(wire.Dropped(), 300u);
    EXPECT_LT(wire.Dropped(), 400u);
    EXPECT_LE(out.Total(), 19200u);
}

TEST(PacedWriter, AFrameThatCouldNotBeWrittenIsGivenUpAndTold) {
    PacedWriter wire(Overload::Queue, T0);
    Written out;
    wire.Offer(Frame(8), PacedWriter::From::Pair, T0);
    wire.Offer(Frame(8), PacedWriter::From::Replay, T0);
    out.fail = true;
    wire.Flush(T0 + microseconds(2000), out);
    EXPECT_EQ(out.gaveUpPair, 1);
    EXPECT_EQ(out.gaveUpReplay, 0);
    out.fail = false;
    wire.Clear(out);
    EXPECT_EQ(out.gaveUpReplay, 1);
    wire.Flush(T0 + microseconds(100'000), out);
    EXPECT_EQ(out.Total(), 0u);
}

// Faults of the wire reach the bytes as the display's UART would read them:
// a glitch flips a byte's middle data bit (82 read as 8A); a gap of 2 ms
// between 3 bytes puts the last at 3 x 520.833 + 2 x 2000 = 5562.5 us (the
// UART's sampling finds each start up to 1/16 bit, 3.3 us, late); a break of
// 10 ms is one zero byte (there at 521 us) and a frame after it waits until
// 10 ms: 8 bytes, there at 14167 us.
TEST(PacedWriter, FaultsOfTheWireReachTheBytesWritten) {
    {
        PacedWriter wire(Overload::Queue, T0);
        Written out;
        wire.Faults().Glitch();
        wire.Offer({0x82, 0xE5, 0x03}, PacedWriter::From::Pair, T0);
        wire.Flush(T0 + microseconds(10'000), out);
        EXPECT_EQ(out.chunks, (std::vector<Bytes>{{0x8A, 0xE5, 0x03}}));
    }
    {
        PacedWriter wire(Overload::Queue, T0);
        Written out;
        wire.SetGap(2000);
        wire.Offer({0x82, 0xE5, 0x03}, PacedWriter::From::Pair, T0);
        wire.Flush(T0 + microseconds(5562), out);
        EXPECT_EQ(out.Total(), 2u);
        wire.Flush(T0 + microseconds(5562 + 4), out);
        EXPECT_EQ(out.Total(), 3u);
    }
    {
        PacedWriter wire(Overload::Queue, T0);
        Written out;
        wire.Break(10'000, T0);
        wire.Offer(Frame(8), PacedWriter::From::Pair, T0);
        wire.Flush(T0 + microseconds(521), out);
        EXPECT_EQ(out.chunks, (std::vector<Bytes>{{0x00}}));
        wire.Flush(T0 + microseconds(14'166), out);
        EXPECT_EQ(out.Total(), 8u);
        wire.Flush(T0 + microseconds(14'167), out);
        EXPECT_EQ(out.Total(), 9u);
    }
}

// The bytes written carry the marks the display's UART reads them with: a
// break's zero byte marked so; a sender 6 % fast, its first byte's stop bit
// read at (9.5 + 1/32) x 1.06 = 10.1 of its bits, in the next start bit
// (see the bench's line pace tests); a clean frame, none.
TEST(PacedWriter, TheBytesCarryTheMarksTheUartReadsThemWith) {
    using monitor::WireMark;
    PacedWriter wire(Overload::Queue, T0);
    Written out;
    wire.Offer({0x82, 0xE5, 0x03, 0x32, 0x2C, 0x01, 0x5C, 0x83}, PacedWriter::From::Pair, T0);
    wire.Flush(T0 + std::chrono::seconds(1), out);
    wire.Break(10'000, T0 + std::chrono::seconds(1));
    wire.Flush(T0 + std::chrono::seconds(2), out);
    wire.Faults().SetBaudError(6);
    wire.Offer({0x82, 0xE5, 0x03, 0x32, 0x2C, 0x01, 0x5C, 0x83}, PacedWriter::From::Pair,
               T0 + std::chrono::seconds(2));
    wire.Flush(T0 + std::chrono::seconds(3), out);
    ASSERT_EQ(out.marks.size(), 3u);
    EXPECT_TRUE(out.marks[0].empty());
    EXPECT_EQ(out.marks[1], (std::vector<WireMark>{WireMark::Break}));
    ASSERT_FALSE(out.marks[2].empty());
    EXPECT_EQ(out.marks[2].size(), out.chunks[2].size());
    EXPECT_EQ(out.chunks[2][0], 0x82);
    EXPECT_EQ(out.marks[2][0], WireMark::FramingError);
}

TEST(PacedWriter, ThousandsAreGroupedInThrees) {
    EXPECT_EQ(Thousands(0), "0");
    EXPECT_EQ(Thousands(999), "999");
    EXPECT_EQ(Thousands(1920), "1,920");
    EXPECT_EQ(Thousands(3010), "3,010");
    EXPECT_EQ(Thousands(1'000'000), "1,000,000");
}

} // namespace
} // namespace sensors
