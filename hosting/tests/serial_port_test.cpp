// The serial port on pseudo-terminals: the sensor line's settings, the
// bytes read, and what ends a line, from either end.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "hosting/tests/pseudo_terminal.h"
#include <vector>

#include "hosting/serial_port.h"

namespace zeph::hosting {
namespace {

using Bytes = std::vector<u8>;
constexpr int GenerousMs = 10000;

using hosting::test::Pty;

// Reads from the port until `count` bytes have come or a fault, polling with
// a generous bound.
std::optional<PortFault> ReadUntil(SerialPort& port, Bytes& bytes, std::size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(GenerousMs);
    while (bytes.size() < count && std::chrono::steady_clock::now() < end) {
        pollfd p{port.Fd(), POLLIN, 0};
        (void)poll(&p, 1, 100);
        if (auto fault = port.Read(bytes)) return fault;
    }
    return std::nullopt;
}

// Waits until the descriptor has `count` bytes waiting to be read.
bool Waiting(int fd, int count) {
    for (int i = 0; i < GenerousMs / 10; ++i) {
        int n = 0;
        if (ioctl(fd, FIONREAD, &n) == 0 && n >= count) return true;
        usleep(10000);
    }
    return false;
}

TEST(SerialPort, OpensAtTheSensorLinesSettings) {
    for (const SerialPort::Use use : {SerialPort::Use::Listen, SerialPort::Use::Talk}) {
        Pty pty;
        ASSERT_FALSE(pty.slave.empty());
        SerialPort port;
        ASSERT_FALSE(port.Open(pty.slave, use));
        EXPECT_EQ(port.Path(), pty.slave);
        termios t{};
        ASSERT_EQ(tcgetattr(port.Fd(), &t), 0);
        // 19200 baud, 8 data bits, no parity, one stop bit, no flow control.
        EXPECT_EQ(cfgetispeed(&t), B19200);
        EXPECT_EQ(cfgetospeed(&t), B19200);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP), 0u);
        // Raw: no echo, no lines, no output translation; one byte makes a read.
        EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_cc[VMIN], 1);
        EXPECT_EQ(t.c_cc[VTIME], 0);
        // Never blocking.
        EXPECT_NE(fcntl(port.Fd(), F_GETFL) & O_NONBLOCK, 0);
    }
}

TEST(SerialPort, SaysWhichStepOfOpeningFailed) {
    const std::string folder = testing::TempDir() + "zeph-hosting-serial-port";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/plain.txt") << "not a serial line\n";
    const struct {
        std::string path;
        OpenFailure::Step step;
        int error;
    } cases[] = {
        {folder + "/no-such-device", OpenFailure::Step::Open, ENOENT},
        {folder + "/plain.txt", OpenFailure::Step::NotTerminal, ENOTTY},
    };
    for (const auto& c : cases) {
        SerialPort port;
        const std::optional<OpenFailure> failed = port.Open(c.path, SerialPort::Use::Talk);
        ASSERT_TRUE(failed) << c.path;
        EXPECT_EQ(failed->step, c.step) << c.path;
        EXPECT_EQ(failed->error, c.error) << c.path;
        EXPECT_FALSE(port.IsOpen()) << c.path;
    }
}

TEST(SerialPort, ReadsWhatArrivesAtMostAsMuchAsAsked) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    SerialPort port;
    ASSERT_FALSE(port.Open(pty.slave, SerialPort::Use::Listen));
    Bytes sent(100);
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<u8>(i * 7 + 0x0A); // line ends and all: raw
    ASSERT_EQ(write(pty.master, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    ASSERT_TRUE(Waiting(port.Fd(), 100));

    Bytes bytes = {0xEE}; // read appends
    EXPECT_FALSE(port.Read(bytes, 40));
    EXPECT_EQ(bytes.size(), 41u);
    EXPECT_FALSE(port.Read(bytes));
    Bytes expected = {0xEE};
    expected.insert(expected.end(), sent.begin(), sent.end());
    EXPECT_EQ(bytes, expected);
    // Nothing waiting is no fault.
    EXPECT_FALSE(port.Read(bytes));
    EXPECT_EQ(bytes.size(), 101u);
}

// A port opened to listen asks the system to mark line errors (POSIX
// termios: with INPCK and PARMRK, and IGNPAR off, a byte read with a
// framing error comes as \377 \0 X; with IGNBRK and BRKINT off a break as
// \377 \0 \0; a byte \377 as \377 \377). A port opened to talk does not.
TEST(SerialPort, AListeningPortHasLineErrorsMarked) {
    for (const SerialPort::Use use : {SerialPort::Use::Listen, SerialPort::Use::Talk}) {
        Pty pty;
        ASSERT_FALSE(pty.slave.empty());
        SerialPort port;
        ASSERT_FALSE(port.Open(pty.slave, use));
        termios t{};
        ASSERT_EQ(tcgetattr(port.Fd(), &t), 0);
        const bool listen = use == SerialPort::Use::Listen;
        EXPECT_EQ(t.c_iflag & (INPCK | PARMRK), listen ? (INPCK | PARMRK) : 0u);
        EXPECT_EQ(t.c_iflag & (IGNPAR | IGNBRK | BRKINT), 0u);
        // A pseudo-terminal carries no framing: its bytes come as written, \377 too.
        const Bytes sent = {0x82, 0xFF, 0x00, 0xFF, 0xFF, 0x83};
        ASSERT_EQ(write(pty.master, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        Bytes bytes;
        std::vector<monitor::WireMark> marks;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(GenerousMs);
        while (bytes.size() < sent.size() && std::chrono::steady_clock::now() < end) {
            pollfd p{port.Fd(), POLLIN, 0};
            (void)poll(&p, 1, 100);
            ASSERT_FALSE(port.Read(bytes, marks));
        }
        EXPECT_EQ(bytes, sent);
        EXPECT_EQ(marks, std::vector<monitor::WireMark>(sent.size(), monitor::WireMark::None));
    }
}

// The marks in the bytes as the system gives them, taken out wherever a
// read's end cuts them.
TEST(SerialPort, LineErrorMarksAreTakenOutWhereverAReadEnds) {
    using monitor::WireMark;
    const Bytes raw = {0x82, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x41, 0xFF, 0x00, 0x00, 0x83};
    const Bytes bytes = {0x82, 0xFF, 0x00, 0x41, 0x00, 0x83};
    const std::vector<WireMark> marks = {WireMark::None,         WireMark::None,  WireMark::None,
                                         WireMark::FramingError, WireMark::Break, WireMark::None};
    for (std::size_t cut = 0; cut <= raw.size(); ++cut) {
        LineErrorMarks unmark;
        Bytes gotBytes;
        std::vector<WireMark> gotMarks;
        unmark.Take(raw.data(), cut, gotBytes, gotMarks);
        unmark.Take(raw.data() + cut, raw.size() - cut, gotBytes, gotMarks);
        EXPECT_EQ(gotBytes, bytes) << "cut at " << cut;
        EXPECT_EQ(gotMarks, marks) << "cut at " << cut;
    }
}

TEST(SerialPort, TheOtherEndClosingIsAHangUp) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    SerialPort port;
    ASSERT_FALSE(port.Open(pty.slave, SerialPort::Use::Talk));
    const u8 hello[] = {0x82, 0x83};
    ASSERT_EQ(write(pty.master, hello, 2), 2);
    Bytes bytes;
    EXPECT_FALSE(ReadUntil(port, bytes, 2));
    EXPECT_EQ(bytes, Bytes(hello, hello + 2));

    pty.Close(); // the adapter pulled out, the peer gone
    pollfd p{port.Fd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, GenerousMs), 1);
    EXPECT_TRUE(SerialPort::Polled(p.revents));
    EXPECT_TRUE(port.PeerHungUp());
    const std::optional<PortFault> read = port.Read(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, PortFault::Kind::HungUp);
    EXPECT_EQ(read->Text(), "the line hung up");
    const std::optional<PortFault> written = port.Write(hello, 2, {0, 0});
    ASSERT_TRUE(written);
    EXPECT_EQ(written->kind, PortFault::Kind::HungUp);
}

TEST(SerialPort, AMasterEndWaitsForItsPeer) {
    SerialPort port;
    std::string error;
    ASSERT_TRUE(port.OpenPseudoTerminal(error)) << error;
    // No peer yet: hung up.
    EXPECT_TRUE(port.PeerHungUp());

    const int peer = open(port.Path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(peer, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(peer, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B19200); // the peer finds the line set
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_FALSE(port.PeerHungUp());
    const u8 frame[] = {0x82, 0xE5, 0x0D, 0x0A, 0x83};
    ASSERT_EQ(write(peer, frame, sizeof frame), static_cast<ssize_t>(sizeof frame));
    Bytes bytes;
    EXPECT_FALSE(ReadUntil(port, bytes, sizeof frame));
    EXPECT_EQ(bytes, Bytes(frame, frame + sizeof frame));
    EXPECT_FALSE(port.Write(frame, sizeof frame, {0, 0}));

    close(peer);
    EXPECT_TRUE(port.PeerHungUp());
    const std::optional<PortFault> read = ReadUntil(port, bytes, bytes.size() + 1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, PortFault::Kind::HungUp);
}

TEST(SerialPort, AWriteTheLineDoesNotTakeStalls) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    SerialPort port;
    ASSERT_FALSE(port.Open(pty.slave, SerialPort::Use::Talk));
    // Nobody reads the master end: the line fills up.
    const Bytes flood(1 << 20, 0x55);
    const std::optional<PortFault> fault = port.Write(flood.data(), flood.size(), {2, 1});
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, PortFault::Kind::WriteStalled);
    EXPECT_EQ(fault->Text(), "write timed out, the line does not drain");
}

TEST(SerialPort, FaultsInWords) {
    const struct {
        PortFault fault;
        const char* text;
    } cases[] = {
        {{PortFault::Kind::HungUp}, "the line hung up"},
        {{PortFault::Kind::ReadError, EBADF}, "read error: Bad file descriptor"},
        {{PortFault::Kind::WriteError, EBADF}, "write error: Bad file descriptor"},
        {{PortFault::Kind::WriteError, 0}, "write error"},
        {{PortFault::Kind::WriteStalled}, "write timed out, the line does not drain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fault.Text(), c.text);
}

} // namespace
} // namespace zeph::hosting
