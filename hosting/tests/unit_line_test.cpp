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

} // namespace
} // namespace zeph::hosting
