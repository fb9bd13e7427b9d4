// The unit line: bytes from the port reach the line's session and the unit's
// receiver; bytes the unit sends reach the port end and the session, and
// never the unit's own receiver.
#include <gtest/gtest.h>

#include <vector>

#include "core/state.h"
#include "hosting/unit_line.h"
#include "monitor/session.h"

namespace zeph::hosting {
namespace {

using Bytes = std::vector<u8>;

// A heading of 300 from the compass sensor to the display (address 229), as
// the wire carries it: start, address, length, body, checksum, end.
const Bytes Heading300 = {0x82, 0xE5, 0x03, 0x32, 0x2C, 0x01, 0xA5 ^ 0xE5 ^ 0x03 ^ 0x32 ^ 0x2C ^ 0x01, 0x83};
// The display's claim byte, then a bump factor command (kind 12) to the
// attitude sensor (230).
const Bytes BumpFactor = {
    0xE5, 0x82, 0xE6, 0x04, 0x35, 0x09, 0x64, 0x00, 0xA5 ^ 0xE6 ^ 0x04 ^ 0x35 ^ 0x09 ^ 0x64, 0x83};

struct Piece {
    monitor::Direction direction;
    monitor::Micros time;
    Bytes bytes;
    bool operator==(const Piece&) const = default;
};

// Everything the session tells.
struct Heard : monitor::Listener {
    std::vector<Piece> fed;
    std::vector<monitor::Record> records;
    void Fed(monitor::Direction d, monitor::Micros time, const std::uint8_t* bytes,
             std::size_t count) override {
        fed.push_back({d, time, Bytes(bytes, bytes + count)});
    }
    void Take(const monitor::Record& r) override { records.push_back(r); }
};

struct WrittenPort : PortEnd {
    Bytes written;
    void Write(u8 b) override { written.push_back(b); }
};

class UnitLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetAllState();
        session.Listen(heard);
    }
    monitor::Micros now = 0;
    monitor::Session session{[this] { return now; }};
    Heard heard;
    WrittenPort port;
    UnitLine line{session, port};
};

TEST_F(UnitLineTest, BytesFromThePortReachTheSessionAndTheUnit) {
    now = 1000;
    line.FromPort(Heading300.data(), 3);
    now = 2500;
    line.FromPort(Heading300.data() + 3, Heading300.size() - 3);

    const std::vector<Piece> fed = {
        {monitor::Direction::Rx, 1000, Bytes(Heading300.begin(), Heading300.begin() + 3)},
        {monitor::Direction::Rx, 2500, Bytes(Heading300.begin() + 3, Heading300.end())}};
    EXPECT_EQ(heard.fed, fed);
    ASSERT_EQ(heard.records.size(), 1u);
    EXPECT_EQ(heard.records[0].direction, monitor::Direction::Rx);
    EXPECT_EQ(heard.records[0].verdict, monitor::Verdict::Ok);
    EXPECT_EQ(heard.records[0].kind, monitor::Kind::Heading);
    EXPECT_EQ(heard.records[0].bytes, Heading300);
    EXPECT_EQ(heard.records[0].time, 2500);
    // The unit took the frame.
    EXPECT_EQ(Heading, 300);
    EXPECT_EQ(CompassValid, 1);
    EXPECT_TRUE(port.written.empty());
}

TEST_F(UnitLineTest, BytesTakenInLateCountFromWhenTheyCame) {
    now = 9000;
    line.FromPort(Heading300.data(), Heading300.size(), 4200);
    ASSERT_EQ(heard.fed.size(), 1u);
    EXPECT_EQ(heard.fed[0].time, 4200);
    ASSERT_EQ(heard.records.size(), 1u);
    EXPECT_EQ(heard.records[0].time, 4200);
    EXPECT_EQ(Heading, 300);
}

TEST_F(UnitLineTest, BytesTheUnitSendsReachThePortEndAndTheSessionAsTx) {
    now = 700;
    for (u8 b : BumpFactor)
        line.FromUnit(b);

    EXPECT_EQ(port.written, BumpFactor);
    ASSERT_EQ(heard.fed.size(), BumpFactor.size());
    for (std::size_t i = 0; i < BumpFactor.size(); ++i)
        EXPECT_EQ(heard.fed[i], (Piece{monitor::Direction::Tx, 700, {BumpFactor[i]}})) << i;
    ASSERT_EQ(heard.records.size(), 2u);
    EXPECT_EQ(heard.records[0].kind, monitor::Kind::Claim);
    EXPECT_EQ(heard.records[1].kind, monitor::Kind::Command);
    EXPECT_EQ(heard.records[1].command, 12);
    for (const monitor::Record& r : heard.records) {
        EXPECT_EQ(r.direction, monitor::Direction::Tx);
        EXPECT_EQ(r.verdict, monitor::Verdict::Ok);
    }
}

TEST_F(UnitLineTest, TheUnitDoesNotHearWhatItSends) {
    for (u8 b : Heading300)
        line.FromUnit(b);
    EXPECT_EQ(port.written, Heading300);
    EXPECT_EQ(Heading, 0);
    EXPECT_EQ(CompassValid, 0);
}

// A paced line: at 19200 baud and 10 bits a byte, the k-th byte of a burst
// ends k x 10/19200 s = k x 520.833 us after the burst began; the times here
// are that, rounded up to the microsecond.
class PacedUnitLineTest : public UnitLineTest {
  protected:
    void SetUp() override {
        UnitLineTest::SetUp();
        line.SetPace(LinePace::Paced);
    }
    std::vector<monitor::Micros> FedTimes() const {
        std::vector<monitor::Micros> times;
        for (const Piece& p : heard.fed)
            times.push_back(p.time);
        return times;
    }
};

TEST_F(PacedUnitLineTest, EachByteArrivesWhenItsStopBitEnds) {
    now = 1000;
    line.FromPort(Heading300.data(), Heading300.size());
    line.Carry();
    EXPECT_TRUE(heard.fed.empty());
    // 7 x 520.833 = 3645.8: seven bytes are there, the end byte is not.
    now = 1000 + 3646;
    line.Carry();
    EXPECT_EQ(FedTimes(), (std::vector<monitor::Micros>{1521, 2042, 2563, 3084, 3605, 4125, 4646}));
    EXPECT_EQ(Heading, 0);
    EXPECT_TRUE(heard.records.empty());
    // 8 x 520.833 = 4166.7.
    now = 1000 + 4167;
    line.Carry();
    ASSERT_EQ(heard.fed.size(), Heading300.size());
    EXPECT_EQ(heard.fed.back(), (Piece{monitor::Direction::Rx, 5167, {0x83}}));
    ASSERT_EQ(heard.records.size(), 1u);
    EXPECT_EQ(heard.records[0].time, 5167);
    EXPECT_EQ(Heading, 300);
}

TEST_F(PacedUnitLineTest, AnAnswerWaitsForTheCommandsLastByte) {
    const Bytes ack = {0x82, 0xE5, 0x01, 0x0A, 0xA5 ^ 0xE5 ^ 0x01 ^ 0x0A, 0x83};
    for (u8 b : BumpFactor)
        line.FromUnit(b);
    line.FromPort(ack.data(), ack.size());
    // The port end has the unit's bytes at once; the wire has them in turn.
    EXPECT_EQ(port.written, BumpFactor);
    now = 100'000;
    line.Carry();
    ASSERT_EQ(heard.records.size(), 3u);
    EXPECT_EQ(heard.records[0].kind, monitor::Kind::Claim);
    EXPECT_EQ(heard.records[0].time, 521); // 1 byte
    EXPECT_EQ(heard.records[1].kind, monitor::Kind::Command);
    EXPECT_EQ(heard.records[1].time, 5209); // 10 bytes: 5208.3
    EXPECT_EQ(heard.records[2].direction, monitor::Direction::Rx);
    EXPECT_EQ(heard.records[2].kind, monitor::Kind::Ack);
    EXPECT_EQ(heard.records[2].time, 8334); // 16 bytes: 8333.3
}

TEST_F(PacedUnitLineTest, ABytePutOnAnIdleWireStartsWhenItIsGiven) {
    line.FromPort(Heading300.data(), 1);
    now = 10'000;
    line.Carry();
    line.FromPort(Heading300.data() + 1, 1);
    now = 20'000;
    line.Carry();
    EXPECT_EQ(FedTimes(), (std::vector<monitor::Micros>{521, 10'521}));
}

TEST_F(PacedUnitLineTest, MadeInstantItHandsOverWhatIsOnTheWire) {
    now = 50;
    line.FromPort(Heading300.data(), Heading300.size());
    line.SetPace(LinePace::Instant);
    EXPECT_EQ(Heading, 300);
    ASSERT_EQ(heard.records.size(), 1u);
    EXPECT_EQ(heard.records[0].time, 50);
    EXPECT_EQ(line.OnTheWire(), 0u);
}

} // namespace
} // namespace zeph::hosting
