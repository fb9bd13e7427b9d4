#include "bench/serial_port.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

#include "cli/sensor_line.h"

namespace zeph::bench {
namespace {

// The sensor line's settings, with DTR and RTS low.
bool ConfigureLine(int fd) {
    if (!cli::SetSensorLine(fd)) return false;
    // DTR and RTS stay low; a pseudo-terminal has no modem lines, so failure is fine.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)ioctl(fd, TIOCMBIC, &lines);
    return true;
}

// Milliseconds from now to until, rounded up so that a wait never ends early.
int MillisecondsUntil(std::chrono::steady_clock::time_point until) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

} // namespace

SerialPort::SerialPort(std::string devicePath) : path_(std::move(devicePath)) {}

SerialPort::~SerialPort() {
    CloseDevice();
}

void SerialPort::Connect() {
    if (connected_) return;
    if (path_.empty()) {
        connected_ = true;
        return;
    }
    fd_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        std::fprintf(stderr, "zeph-bench: cannot open %s: %s; the port stays closed\n", path_.c_str(),
                     std::strerror(errno));
        return;
    }
    if (!ConfigureLine(fd_)) {
        const int error = errno;
        std::fprintf(stderr, "zeph-bench: cannot open %s as a serial line: %s; the port stays closed\n",
                     path_.c_str(), std::strerror(error));
        CloseDevice();
        return;
    }
    connected_ = true;
}

void SerialPort::Disconnect() {
    CloseDevice();
    connected_ = false;
}

void SerialPort::CloseDevice() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void SerialPort::Fail(const std::string& what, int error) {
    std::fprintf(stderr, "zeph-bench: %s: %s%s%s; the port is closed\n", path_.c_str(), what.c_str(),
                 error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
    Disconnect();
}

void SerialPort::Write(u8 b) {
    if (fd_ < 0) return;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ssize_t n = write(fd_, &b, 1);
        if (n == 1) return;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // The output queue is full: give the line a moment to drain.
            pollfd p{fd_, POLLOUT, 0};
            (void)poll(&p, 1, 100);
            continue;
        }
        Fail("write error", n < 0 ? errno : 0);
        return;
    }
    Fail("write timed out, the line does not drain", 0);
}

void SerialPort::ReadArrived(std::vector<u8>& bytes, std::chrono::steady_clock::time_point until) {
    std::size_t total = 0;
    for (;;) {
        u8 buffer[512];
        while (fd_ >= 0 && total < MaxReadPerPass) {
            const std::size_t room = std::min(sizeof buffer, MaxReadPerPass - total);
            const ssize_t n = read(fd_, buffer, room);
            if (n > 0) {
                bytes.insert(bytes.end(), buffer, buffer + n);
                total += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            // A pseudo-terminal whose other end closes answers EIO until the
            // hang-up is complete, and 0 after: both are the hang-up.
            if (n == 0 || errno == EIO) {
                Fail("the line hung up", 0);
            } else {
                Fail("read error", errno);
            }
        }
        const int waitMs = MillisecondsUntil(until);
        if (waitMs == 0) return;
        // Asleep until something arrives or the time is up; once this pass
        // has taken its share, only the time counts.
        pollfd p{fd_, POLLIN, 0};
        const bool watch = fd_ >= 0 && total < MaxReadPerPass;
        (void)poll(watch ? &p : nullptr, watch ? 1 : 0, waitMs);
    }
}

} // namespace zeph::bench
