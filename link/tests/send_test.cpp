#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "link/commands.h"
#include "link/framing.h"
#include "link/tests/test_frames.h"
#include "tests/test_host.h"
#include "unit/run_loop.h"

namespace zeph {
namespace {

using test::Bytes;

TEST(SendPacket, ClaimByteThenTheFrameEachByteLogged) {
    auto& host = test::FreshHost();
    host.connected = true;
    SendCommand(CmdClearDevCal, 0, 0);
    EXPECT_EQ(host.tx, (Bytes{0xE5, 0x82, 0xE4, 0x02, 0x34, 0x01, 0x76, 0x83}));
    EXPECT_EQ(host.log,
              (std::vector<std::string>{"0xE5", "0x82", "0xE4", "0x02", "0x34", "0x01", "0x76", "0x83"}));
}

TEST(SendPacket, WithThePortClosedOnlyLogs) {
    auto& host = test::FreshHost();
    SendCommand(CmdBumpFactor, 0xF4, 0x01);
    EXPECT_TRUE(host.tx.empty());
    ASSERT_EQ(host.log.size(), 10u);
    EXPECT_EQ(host.log[6], "0xF4");
}

struct KindCase {
    u8 kind;
    u8 address;
    Bytes body;
};

class CommandKind : public ::testing::TestWithParam<KindCase> {};

// Arguments are a = 0xA1, b = 0xB2 for every kind; kinds that do not use
// them must not send them.
TEST_P(CommandKind, BuildsItsFrame) {
    const KindCase& c = GetParam();
    auto& host = test::FreshHost();
    host.connected = true;
    SendCommand(c.kind, 0xA1, 0xB2);
    EXPECT_EQ(host.tx, test::Transmission(c.address, c.body));
}

INSTANTIATE_TEST_SUITE_P(
    Link, CommandKind,
    ::testing::Values(
        KindCase{0, 228, {52, 1}}, KindCase{1, 228, {52, 2}}, KindCase{2, 228, {52, 3}},
        KindCase{3, 228, {52, 4}}, KindCase{4, 228, {52, 5}}, KindCase{5, 228, {52, 0xA1, 0xB2}},
        KindCase{6, 228, {52, 10, 0xA1}}, KindCase{7, 228, {52, 21, 0}}, KindCase{8, 228, {52, 21, 1}},
        KindCase{9, 228, {52, 21, 2}}, KindCase{10, 228, {52, 21, 3}}, KindCase{11, 228, {52, 21, 4}},
        KindCase{12, 230, {53, 9, 0xA1, 0xB2}}, KindCase{13, 230, {53, 16, 0xA1, 0xB2}},
        KindCase{14, 230, {53, 12}}, KindCase{15, 230, {53, 17, 0xA1}}, KindCase{16, 230, {53, 12}},
        KindCase{17, 230, {53, 6, 0xA1, 0xA1}}, KindCase{18, 228, {52, 50}}, KindCase{19, 228, {52, 51}}),
    [](const ::testing::TestParamInfo<KindCase>& p) { return "Kind" + std::to_string(p.param.kind); });

TEST(SendCommand, BumpFactorGoesLowByteFirst) {
    auto& host = test::FreshHost();
    host.connected = true;
    SendCommand(CmdBumpFactor, 500 & 0xFF, 500 >> 8);
    EXPECT_EQ(host.tx,
              (Bytes{0xE5, 0x82, 230, 4, 53, 9, 0xF4, 0x01, 0xA5 ^ 230 ^ 4 ^ 53 ^ 9 ^ 0xF4 ^ 0x01, 0x83}));
}

TEST(SendCommand, UnknownKindSendsNothing) {
    auto& host = test::FreshHost();
    SendCommand(CommandKinds, 1, 2);
    EXPECT_TRUE(host.log.empty());
}

// A frame half received when a command goes out: the rest arrives while the
// sender pumps events, and the frame goes out behind it.
TEST(SendPacket, WaitsForTheFrameBeingReceived) {
    auto& host = test::FreshHost();
    host.connected = true;
    const Bytes ack = test::Frame(DisplayAddress, {10});
    ReceiveBytes(ack.data(), 3);
    host.onEvents = [&](int pass) {
        if (pass == 2) ReceiveBytes(ack.data() + 3, static_cast<u32>(ack.size()) - 3);
    };
    SendCommand(CmdClearDevCal, 0, 0);
    EXPECT_EQ(host.passes, 2);
    EXPECT_EQ(AckReceived, 1);
    EXPECT_EQ(host.tx.size(), 8u);
}

// The rest of the frame never comes: after the time limit the receiver is
// given up on and the command is sent anyway.
TEST(SendPacket, GivesUpOnAFrameThatNeverEnds) {
    auto& host = test::FreshHost();
    host.connected = true;
    CommandTicks = 250; // the limit counts across the wrap
    ReceiveBytes(test::Frame(DisplayAddress, {10}).data(), 4);
    host.onEvents = [&](int pass) {
        if (pass % 4 == 0) TimerTick();
    };
    SendCommand(CmdClearDevCal, 0, 0);
    EXPECT_EQ(host.passes, 4 * RxIdleWaitTicks);
    EXPECT_EQ(RxState, RxWaitStart);
    EXPECT_EQ(host.tx.size(), 8u);
    // The receiver takes the next frame normally.
    test::Feed(test::Frame(DisplayAddress, {10}));
    EXPECT_EQ(AckReceived, 1);
}

TEST(SendPacket, ClosingTheWindowEndsTheWaitAndSendsNothing) {
    auto& host = test::FreshHost();
    ReceiveBytes(test::Frame(DisplayAddress, {10}).data(), 2);
    host.onEvents = [](int pass) {
        if (pass == 3) RequestClose();
    };
    SendCommand(CmdClearDevCal, 0, 0);
    EXPECT_EQ(host.passes, 3);
    EXPECT_TRUE(host.log.empty());
}

} // namespace
} // namespace zeph
