/*
 * Opens a terminal device or makes a pseudo-terminal, puts it in raw mode at a fixed speed, and
 * moves bytes over a non-blocking descriptor. Both Read forms end in ReadRaw; on a port opened to
 * listen the bytes then pass through LineErrorMarks::Take, whose state carries over from one read
 * to the next. Opening and closing share fd_, where -1 means closed, and opening again closes the
 * old descriptor first. While reading and writing, errno is turned into a PortFault at the failing
 * call, so callers need not look at errno themselves.
 */
#include "hosting/serial_port.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace zeph::hosting {
namespace {

// The end of a line, as read or write reports it: a pseudo-terminal whose
// other end closes answers EIO (until the hang-up is complete, and 0 from
// read after), a serial adapter pulled out EIO or ENXIO.
bool HangUpError(int error) {
    return error == EIO || error == ENXIO;
}

// An error of 0 means the system gave no reason, so the phrase stands alone: a write that took
// nothing reads just "write error".
std::string WithReason(const char* what, int error) {
    return error != 0 ? std::string(what) + ": " + std::strerror(error) : std::string(what);
}

// The sensor line's settings, with line errors marked or not.
bool SetLine(int fd, bool markErrors) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    if (cfsetispeed(&t, B19200) != 0 || cfsetospeed(&t, B19200) != 0) return false;
    // cfmakeraw leaves the stop bits and hardware flow control as they were, so they are cleared
    // here. CSIZE is a mask of several bits and has to be cleared before CS8 is put in. CLOCAL
    // makes the driver ignore the carrier line, and CREAD turns the receiver on.
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS | CSIZE);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    // This has to come after cfmakeraw, which clears PARMRK. IGNPAR and IGNBRK would drop the very
    // bytes to be marked, BRKINT would act on a break instead of passing it on, and ISTRIP would
    // cut the eighth bit.
    if (markErrors) {
        t.c_iflag |= INPCK | PARMRK;
        t.c_iflag &= ~static_cast<tcflag_t>(IGNPAR | IGNBRK | BRKINT | ISTRIP);
    }
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

} // namespace

bool SetSensorLine(int fd) {
    return SetLine(fd, false);
}

// A small state machine over the raw bytes; bytes and marks grow in step. Raw 12 FF FF FF 00 41
// gives 12 and FF with None, then 41 with FramingError.
void LineErrorMarks::Take(const u8* raw, std::size_t count, std::vector<u8>& bytes,
                          std::vector<monitor::WireMark>& marks) {
    for (std::size_t i = 0; i < count; ++i) {
        const u8 b = raw[i];
        if (had_ == 0) {
            if (b == 0xFF) {
                had_ = 1;
            } else {
                bytes.push_back(b);
                marks.push_back(monitor::WireMark::None);
            }
        } else if (had_ == 1) {
            // \377 \377 is the byte \377; \377 \0 begins a mark.
            if (b == 0) {
                // Nothing is appended yet, as the next byte decides between break and framing
                // error; going on to the reset below would lose the mark.
                had_ = 2;
                continue;
            }
            had_ = 0;
            // Not doubled (a port that did not mark after all): both bytes as they came.
            if (b != 0xFF) {
                bytes.push_back(0xFF);
                marks.push_back(monitor::WireMark::None);
            }
            bytes.push_back(b);
            marks.push_back(monitor::WireMark::None);
        } else {
            bytes.push_back(b);
            marks.push_back(b == 0 ? monitor::WireMark::Break : monitor::WireMark::FramingError);
            had_ = 0;
        }
    }
}

std::string PortFault::Text() const {
    switch (kind) {
    case Kind::HungUp: return "the line hung up";
    case Kind::ReadError: return WithReason("read error", error);
    case Kind::WriteError: return WithReason("write error", error);
    case Kind::WriteStalled: return "write timed out, the line does not drain";
    }
    // Reached only by a kind that is none of the enumerators.
    return "?";
}

SerialPort::~SerialPort() {
    Close();
}

std::optional<OpenFailure> SerialPort::Open(const std::string& path, Use use) {
    Close();
    const int access = use == Use::Listen ? O_RDONLY : O_RDWR;
    // O_NONBLOCK keeps open from waiting for a carrier and gives ReadRaw and Write the EAGAIN they
    // rely on. O_NOCTTY keeps the line from becoming the program's controlling terminal.
    const int fd = open(path.c_str(), access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return OpenFailure{OpenFailure::Step::Open, errno};
    std::optional<OpenFailure> failed;
    if (!isatty(fd)) {
        failed = OpenFailure{OpenFailure::Step::NotTerminal, errno};
    } else if (!SetLine(fd, use == Use::Listen)) {
        failed = OpenFailure{OpenFailure::Step::Settings, errno};
    }
    // The errno is already stored in failed, so close cannot overwrite it; fd_ is set only after
    // this point.
    if (failed) {
        close(fd);
        return failed;
    }
    fd_ = fd;
    path_ = path;
    marked_ = use == Use::Listen;
    // Half a mark left from the port open before would otherwise be joined to this one's first
    // bytes.
    unmark_ = {};
    return std::nullopt;
}

bool SerialPort::OpenPseudoTerminal(std::string& error) {
    Close();
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    const char* name = ptsname(fd);
    if (name == nullptr) {
        error = "cannot name the pseudo-terminal";
        close(fd);
        return false;
    }
    // ptsname returns a buffer that a later call may overwrite, so the name is copied.
    const std::string path = name;
    // A new pseudo-terminal echoes and translates line ends; its settings
    // stay with it after this end is closed again.
    const int peer = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (peer < 0 || !SetSensorLine(peer)) {
        error = "cannot set the pseudo-terminal to raw mode: " + std::string(std::strerror(errno));
        if (peer >= 0) close(peer);
        close(fd);
        return false;
    }
    close(peer);
    fd_ = fd;
    path_ = path;
    return true;
}

// Resetting fd_ makes a second Close harmless, such as the destructor's after an explicit one.
// path_ stays, so Path() still names the last port.
void SerialPort::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

std::optional<PortFault> SerialPort::Read(std::vector<u8>& bytes, std::vector<monitor::WireMark>& marks,
                                          std::size_t most) {
    if (!marked_) {
        const std::size_t before = bytes.size();
        std::optional<PortFault> fault = ReadRaw(bytes, most);
        // Grows marks by as many entries as bytes gained, also when a fault came after some bytes.
        marks.resize(marks.size() + bytes.size() - before, monitor::WireMark::None);
        return fault;
    }
    // A raw byte gives at most one: read on until `most` have come or the
    // line has no more.
    const std::size_t before = bytes.size();
    for (;;) {
        // Asks only for what is still lacking: with most 4, raw FF FF 41 42 gives three bytes, and
        // the next round asks for one. A read shorter than asked means the line is empty for now.
        const std::size_t want = most - (bytes.size() - before);
        raw_.clear();
        std::optional<PortFault> fault = ReadRaw(raw_, want);
        unmark_.Take(raw_.data(), raw_.size(), bytes, marks);
        if (fault || raw_.size() < want || bytes.size() - before == most) return fault;
    }
}

std::optional<PortFault> SerialPort::Read(std::vector<u8>& bytes, std::size_t most) {
    if (!marked_) return ReadRaw(bytes, most);
    // The marks must still be taken out of the bytes, so they go to a scratch vector, cleared so
    // that it does not grow from call to call.
    ignored_.clear();
    return Read(bytes, ignored_, most);
}

std::optional<PortFault> SerialPort::ReadRaw(std::vector<u8>& bytes, std::size_t most) {
    u8 buffer[4096];
    std::size_t taken = 0;
    while (taken < most) {
        const ssize_t n = read(fd_, buffer, std::min(sizeof buffer, most - taken));
        if (n > 0) {
            bytes.insert(bytes.end(), buffer, buffer + n);
            taken += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // n == 0 is tested first because read sets no errno then.
        if (n == 0 || HangUpError(errno)) return PortFault{PortFault::Kind::HungUp};
        return PortFault{PortFault::Kind::ReadError, errno};
    }
    return std::nullopt;
}

// The waits are counted over the whole call, not since the last progress: with patience {3, 100}
// three polls of up to 100 ms are made, and the fourth full queue is WriteStalled. Bytes taken
// before a fault are already on their way, and the result does not say how many.
std::optional<PortFault> SerialPort::Write(const u8* bytes, std::size_t count, WritePatience patience) {
    std::size_t done = 0;
    int waited = 0;
    while (done < count) {
        const ssize_t n = write(fd_, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The output queue is full: give the line a moment to drain.
            if (waited++ == patience.waits) return PortFault{PortFault::Kind::WriteStalled};
            pollfd p{fd_, POLLOUT, 0};
            (void)poll(&p, 1, patience.waitMs);
            continue;
        }
        if (n < 0 && HangUpError(errno)) return PortFault{PortFault::Kind::HungUp};
        return PortFault{PortFault::Kind::WriteError, n < 0 ? errno : 0};
    }
    return std::nullopt;
}

std::optional<PortFault> SerialPort::Polled(short revents) {
    // A hang-up counts even when POLLIN is set beside it, so bytes may still be waiting to be
    // read.
    if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return PortFault{PortFault::Kind::HungUp};
    return std::nullopt;
}

// The zero timeout makes this a question without a wait. On a closed port it is false, since poll
// skips negative descriptors.
bool SerialPort::PeerHungUp() const {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && Polled(p.revents).has_value();
}

void SerialPort::LowerModemLines() {
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)ioctl(fd_, TIOCMBIC, &lines);
}

} // namespace zeph::hosting
