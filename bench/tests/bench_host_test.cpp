// The bench's host driven on its own, with no script: what it keeps of the
// clocks, the timer and the line is its own, whatever drives its passes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "bench/bench_host.h"
#include "core/state.h"
#include "monitor/hex_text.h"
#include "monitor/record.h"
#include "unit/run_loop.h"

namespace zeph::bench::test {
namespace {

// Runs the host's share of every pass, then what the test does in pass n
// (counted from 1), and keeps the bytes the unit sent.
class PassDriver final : public HostDriver {
  public:
    explicit PassDriver(std::function<void(int)> inPass) : inPass_(std::move(inPass)) {}
    void Attach(BenchHost& host) { host_ = &host; }
    void Pass() override {
        host_->BeginPass();
        host_->CountPass();
        inPass_(++passes);
    }
    void Sent(u8 b) override { sent.push_back(b); }

    int passes = 0;
    std::vector<u8> sent;

  private:
    std::function<void(int)> inPass_;
    BenchHost* host_ = nullptr;
};

// The host installed for a test, and taken away again however it ends.
class Installed {
  public:
    explicit Installed(BenchHost& host) : host_(host) { host_.Install(); }
    ~Installed() { host_.Uninstall(); }

  private:
    BenchHost& host_;
};

TEST(BenchHost, KeepsVirtualTimeAndTheTimerPhase) {
    PassDriver driver([](int pass) {
        if (pass == 100) RequestClose();
    });
    BenchHost host(RunOptions{}, driver);
    driver.Attach(host);
    const Installed installed(host);
    EXPECT_EQ(host.LampColour(), Lamp::Red); // before the first frame
    host.SetAutoTick(4);
    PowerOn();
    // 100 passes of 40 ms; autotick 4 ticked at the 4th, 8th, ... 100th.
    EXPECT_EQ(driver.passes, 100);
    EXPECT_EQ(host.Now(), 4'000'000);
    EXPECT_EQ(CommandTicks, 25);
    EXPECT_EQ(host.LampColour(), Lamp::Maroon);
    // While no pass runs: 250 ms give two ticks, and the 50 ms left over
    // make a third with the next 50.
    host.AdvanceTimer(250);
    EXPECT_EQ(CommandTicks, 27);
    host.AdvanceTimer(50);
    EXPECT_EQ(CommandTicks, 28);
    host.AdvanceClock(250);
    host.TickLine();
    EXPECT_EQ(host.Now(), 4'350'000);
    EXPECT_EQ(CommandTicks, 29);
}

TEST(BenchHost, CarriesTheLineBothWaysOnlyWhileThePortIsOpen) {
    // Heading 301 from the compass sensor, framed whole; then 302.
    const std::vector<u8> heading301{0x82, 0xE5, 0x04, 0x32, 0x2D, 0x01, 0x02, 0x58, 0x83};
    const std::vector<u8> heading302{0x82, 0xE5, 0x04, 0x32, 0x2E, 0x01, 0x02, 0x5B, 0x83};
    // F2 on the attitude display, once the splash and 80 passes more have
    // gone (3240 ms), sends the claim byte and the range reset.
    PassDriver driver([](int pass) {
        if (pass == 81) PressF2();
        if (pass == 82) RequestClose();
    });
    // An instant line: each byte is there the moment it is given.
    RunOptions instant;
    instant.linePace = hosting::LinePace::Instant;
    BenchHost host(instant, driver);
    driver.Attach(host);
    const Installed installed(host);
    std::size_t dropped = 0;

    host.Receive(heading301);
    EXPECT_EQ(Heading, 0);
    host.Port().Connect();
    host.Receive(heading301);
    EXPECT_EQ(Heading, 301);
    std::vector<monitor::Record> records = host.TakeFrames(dropped);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].direction, monitor::Direction::Rx);
    EXPECT_EQ(records[0].bytes, heading301);

    PowerOn();
    const std::vector<u8> rangeReset{0xE5, 0x82, 0xE6, 0x02, 0x35, 0x0C, 0x78, 0x83};
    EXPECT_EQ(driver.sent, rangeReset);
    EXPECT_EQ(host.TakeTx(), rangeReset);
    EXPECT_TRUE(host.TakeTx().empty()); // taken once
    records = host.TakeFrames(dropped);
    ASSERT_EQ(records.size(), 2U);
    for (const monitor::Record& r : records) {
        EXPECT_EQ(r.direction, monitor::Direction::Tx);
        EXPECT_EQ(r.time, 3'240'000);
    }
    EXPECT_EQ(host.Tally().Taken(), 3U);

    host.Port().Disconnect();
    host.Receive(heading302);
    EXPECT_EQ(Heading, 301);
    EXPECT_TRUE(host.TakeFrames(dropped).empty());
}

} // namespace
} // namespace zeph::bench::test
