// --port against a pseudo-terminal: the bench opens it as its serial line,
// reports a hang-up once, and carries on with the port closed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "hosting/tests/pseudo_terminal.h"

#include "bench/tests/bench_run.h"

namespace zeph::bench::test {
namespace {

using hosting::test::Pty;

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(SerialPort, APseudoTerminalIsAConnectedPort) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    const Outcome o = RunScript("connect\non\nwait 81\nprint log\n", {"--port", pty.slave});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // With the port open the run loop logs the received values every frame.
    EXPECT_EQ(o.out.rfind("Pitch:0\nBank:0\nSlip:0\nTurn:0\nPitch:0\n", 0), 0u) << o.out;
}

TEST(SerialPort, AFailedOpenLeavesThePortClosedAndGoesOn) {
    const std::string folder = MakeFolder();
    WriteText(folder + "/plain.txt", "not a serial line\n");
    const struct {
        std::string port;
        std::string message;
    } cases[] = {
        {folder + "/no-such-device", "cannot open " + folder + "/no-such-device: No such file or directory"},
        {folder + "/plain.txt", "as a serial line"},
    };
    for (const auto& c : cases) {
        const Outcome o =
            RunScript("connect\non\nwait 81\nprint log\nprint Contrast\n", {"--port", c.port}, folder);
        EXPECT_EQ(o.status, 0);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("the port stays closed"), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "Contrast=37\n"); // no log lines: the port never opened
    }
}

TEST(SerialPort, AHangUpClosesThePortOnce) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    const std::string folder = MakeFolder();
    // The marker tells the test that the port is open and the loop runs. The
    // sliders stand in for the silent sensors (AttitudeValid 1) only once the
    // port has closed, so the script waits for that, however long it takes.
    WriteText(folder + "/s.zb", "connect\non\nprint Contrast\nwait until AttitudeValid = 1 within 30000ms\n");
    RunningBench bench =
        StartBench({"--realtime", "--pass-period", "5", "--port", pty.slave, "s.zb"}, folder, pty.master);
    ASSERT_TRUE(bench.ReadUntil("Contrast=37\n"));
    pty.Close();
    const Outcome o = bench.Finish();
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(Count(o.err, "the port is closed"), 1u) << o.err;
    EXPECT_NE(o.err.find(pty.slave + ": the line hung up"), std::string::npos) << o.err;
    // How soon the hang-up is seen depends on the machine's load, so the
    // log (which the run loop fills while the port is open) is not looked at.
    EXPECT_EQ(o.out, "Contrast=37\n");
}

TEST(SerialPort, BytesFromTheLineArriveAsReceiveEvents) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    const std::string folder = MakeFolder();
    // The bytes are written after the marker: wait for them, however long a loaded machine takes.
    WriteText(folder + "/s.zb", "connect\non\nprint Contrast\nwait until CompassValid = 1 within 30000ms\n"
                                "print Heading\nprint CompassValid\n");
    RunningBench bench = StartBench({"--realtime", "--port", pty.slave, "s.zb"}, folder, pty.master);
    ASSERT_TRUE(bench.ReadUntil("Contrast=37\n"));
    // A compass heading of 300, sent in two pieces.
    const unsigned char frame[] = {
        0x82, 0xE5, 0x03, 0x32, 0x2C, 0x01, 0xA5 ^ 0xE5 ^ 0x03 ^ 0x32 ^ 0x2C ^ 0x01, 0x83};
    ASSERT_EQ(write(pty.master, frame, 3), 3);
    ASSERT_EQ(write(pty.master, frame + 3, sizeof frame - 3), static_cast<ssize_t>(sizeof frame - 3));
    const Outcome o = bench.Finish();
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "Contrast=37\nHeading=300\nCompassValid=1\n") << o.err;
}

// The ticks between the two prints of "print CommandTicks" the output
// starts with; -1 when it does not start so. The first print may already
// see a tick or two when the bench was slow to start on a loaded machine.
int TicksBetweenPrints(const std::string& out) {
    int first = 0;
    int second = 0;
    if (std::sscanf(out.c_str(), "CommandTicks=%d\nCommandTicks=%d\n", &first, &second) != 2) return -1;
    return second - first;
}

TEST(Realtime, TheTimerFollowsTheWallClock) {
    // 50 passes of at least 40 ms each take 2 s or more: 19 ticks at the least.
    const char* script = "on\nprint CommandTicks\nwait 50\nprint CommandTicks\n";
    const Outcome real = RunScript(script, {"--realtime"});
    EXPECT_EQ(real.status, 0);
    EXPECT_GE(TicksBetweenPrints(real.out), 19) << real.out;
    // In virtual time only tick lines and autotick move the timer.
    EXPECT_EQ(RunScript(script).out, "CommandTicks=0\nCommandTicks=0\n");
}

TEST(Realtime, PassesFollowTheirGivenPeriod) {
    // 10 passes of at least 100 ms each take 1 s or more: 9 ticks at the
    // least, where 10 passes on the 40 ms clock would see 4 or 5.
    const Outcome o = RunScript("on\nprint CommandTicks\nwait 10\nprint CommandTicks\n",
                                {"--realtime", "--pass-period", "100"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_GE(TicksBetweenPrints(o.out), 9) << o.out;
}

// A sender that writes compass heading frames (heading 45) as fast as the
// line takes them, until stopped.
class FloodSender {
  public:
    explicit FloodSender(int master) : master_(master), thread_([this] { Run(); }) {}
    ~FloodSender() {
        stop_ = true;
        thread_.join();
    }

  private:
    void Run() {
        const unsigned char frame[] = {
            0x82, 0xE5, 0x03, 0x32, 0x2D, 0x00, 0xA5 ^ 0xE5 ^ 0x03 ^ 0x32 ^ 0x2D ^ 0x00, 0x83};
        std::string chunk;
        for (int i = 0; i < 512; ++i)
            chunk.append(reinterpret_cast<const char*>(frame), sizeof frame);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        std::size_t at = 0;
        while (!stop_) {
            const ssize_t n = write(master_, chunk.data() + at, chunk.size() - at);
            if (n > 0) {
                at = (at + static_cast<std::size_t>(n)) % chunk.size();
                continue;
            }
            pollfd p{master_, POLLOUT, 0};
            (void)poll(&p, 1, 10); // full, or no reader yet
        }
    }
    int master_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(Realtime, PassesKeepTheirPaceUnderAFlood) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    // Passes once ended as soon as bytes arrived, so a flood ran 50 passes in
    // a fraction of a second. On the 40 ms clock they take 2 s or more: 19
    // ticks at the least, whatever the line brings (and the load only adds).
    const char* script = "connect\non\nprint CommandTicks\nwait 50\nprint CommandTicks\nprint Heading\n";
    Outcome o;
    {
        FloodSender sender(pty.master);
        o = RunScript(script, {"--realtime", "--port", pty.slave});
    }
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_GE(TicksBetweenPrints(o.out), 19) << o.out;
    // And the bytes were delivered meanwhile.
    EXPECT_NE(o.out.find("\nHeading=45\n"), std::string::npos) << o.out;
}

} // namespace
} // namespace zeph::bench::test
