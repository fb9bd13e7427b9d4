/*
 * Runs command exchanges against a test host and checks how many copies go out, at which ticks,
 * and what ends the wait. CommandExchange pumps events in a loop, and the host's onEvents hook
 * plays the outside world in each pass: it ticks the timer, feeds answer frames or closes the
 * window. The hook must therefore be installed before the handshake is called, since the call
 * returns only when the exchange is over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/state.h"
#include "link/commands.h"
#include "link/framing.h"
#include "link/tests/test_frames.h"
#include "tests/test_host.h"
#include "unit/run_loop.h"

namespace zeph {
namespace {

// Drives an exchange: the timer ticks every third pass; records the tick
// value at which each copy of the command went out.
struct Exchange {
    test::TestHost& host = test::FreshHost();
    std::vector<int> sendTicks;
    size_t frameBytes = 0;

    explicit Exchange(size_t bytesPerCopy) : frameBytes(bytesPerCopy) { host.connected = true; }

    // A copy is the claim byte, five bytes of framing and the body, so 10 bytes mean a body of 4
    // and 8 bytes a body of 2.
    size_t Copies() const { return host.tx.size() / frameBytes; }

    void Run(std::function<void(int pass, size_t copies)> onPass = {}) {
        host.onEvents = [this, onPass](int pass) {
            // Recorded before this pass may tick, while CommandTicks still has the value the copy
            // was sent at.
            while (sendTicks.size() < Copies())
                sendTicks.push_back(CommandTicks);
            if (onPass) onPass(pass, Copies());
            // Three passes per tick show that copies follow the ticks and not the passes.
            if (pass % 3 == 0) TimerTick();
        };
    }
};

TEST(CommandHandshake, NoAnswerSendsTenCopiesAndGivesUpAtTick20) {
    Exchange ex(10);
    ex.Run();
    // Left as it is, 77 would be past the time limit and nothing would be sent.
    CommandTicks = 77;
    AckReceived = 1; // left over from an earlier exchange: cleared first
    const u8 result = CommandHandshake(CmdBumpFactor, 0xF4, 0x01, AckReceived);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(AckReceived, 0);
    EXPECT_EQ(CommandTicks, 20);
    EXPECT_EQ(ex.sendTicks, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(ex.Copies(), 10u);
    EXPECT_EQ(LastSendTick, 9);
}

TEST(CommandHandshake, AckAfterTheThirdCopyEndsAtOnce) {
    Exchange ex(10);
    int ackPass = 0;
    ex.Run([&](int pass, size_t copies) {
        // The third copy goes out at tick 2, after pass 6, so the answer comes in pass 7 and the
        // loop ends before another tick.
        if (copies == 3 && ackPass == 0) {
            ackPass = pass;
            test::Feed(test::Frame(DisplayAddress, {MsgAck}));
        }
    });
    const u8 result = CommandHandshake(CmdBumpFactor, 0xF4, 0x01, AckReceived);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ex.Copies(), 3u);
    EXPECT_EQ(ex.host.passes, ackPass);
    EXPECT_EQ(CommandTicks, 2);
}

TEST(CommandHandshake, WaitsForItsOwnFlag) {
    // A deviation calibration start is answered by raw data, not by an ack.
    Exchange ex(8);
    ex.Run([](int pass, size_t) {
        // This sets AckReceived, but the exchange watches CalDataReceived and goes on until the
        // raw data of pass 10.
        if (pass == 2) test::Feed(test::Frame(DisplayAddress, {MsgAck}));
        if (pass == 10) {
            test::Bytes raw(19, 0x01);
            raw[0] = MsgCompassRaw;
            test::Feed(test::Frame(DisplayAddress, raw));
        }
    });
    EXPECT_EQ(CommandHandshake(CmdStartDevCal, 0, 0, CalDataReceived), 1);
    EXPECT_EQ(ex.host.passes, 10);
    EXPECT_EQ(AckReceived, 1);
}

TEST(CommandHandshake, ClosingTheWindowEndsItAtOnce) {
    Exchange ex(10);
    ex.Run([](int pass, size_t) {
        // The second copy went out after the tick of pass 3. The loop checks for closing before it
        // sends or pumps again, so pass 5 is the last.
        if (pass == 5) RequestClose();
    });
    EXPECT_EQ(CommandHandshake(CmdBumpFactor, 1, 2, AckReceived), 0);
    EXPECT_EQ(ex.host.passes, 5);
    EXPECT_EQ(ex.Copies(), 2u);
}

TEST(CommandHandshake, WithThePortClosedEveryExchangeTimesOut) {
    auto& host = test::FreshHost();
    host.onEvents = [](int) { TimerTick(); };
    EXPECT_EQ(CommandHandshake(CmdClearDevCal, 0, 0, AckReceived), 0);
    // SendByte logs a byte whether or not the port is connected, so all ten copies of 8 bytes
    // appear in the log.
    EXPECT_EQ(host.log.size(), 10u * 8u);
    EXPECT_TRUE(host.tx.empty());
}

} // namespace
} // namespace zeph
