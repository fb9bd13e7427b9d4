#include "sensors/line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "cli/sensor_line.h"

namespace sensors {
bool Line::Open(const std::string& devicePath, std::string& error) {
    if (!devicePath.empty()) {
        device_ = path_ = devicePath;
        return true;
    }
    pseudo_ = true;
    fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    const char* name = ptsname(fd_);
    if (name == nullptr) {
        error = "cannot name the pseudo-terminal";
        return false;
    }
    path_ = name;
    // A new pseudo-terminal echoes and translates line ends; its settings
    // stay with it after this end is closed again.
    const int peer = open(path_.c_str(), O_RDWR | O_NOCTTY);
    if (peer < 0 || !zeph::cli::SetSensorLine(peer)) {
        error = "cannot set the pseudo-terminal to raw mode: " + std::string(std::strerror(errno));
        if (peer >= 0) close(peer);
        return false;
    }
    close(peer);
    return true;
}

Line::~Line() {
    if (fd_ >= 0) close(fd_);
}

void Line::Lost(const char* why) {
    if (ready_) std::printf("zeph-sensors: %s on %s; waiting\n", why, path_.c_str());
    ready_ = false;
    announcedWait_ = true;
    if (!pseudo_ && fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

bool Line::Ready() {
    if (pseudo_) {
        // Without a process on the other end the pseudo-terminal hangs up;
        // what is written then would only wait for the next one.
        pollfd p{fd_, POLLIN, 0};
        const bool hungUp = poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0;
        if (hungUp) {
            if (ready_) {
                Lost("the display went away");
            } else if (!announcedWait_) {
                std::printf("zeph-sensors: waiting for the display on %s\n", path_.c_str());
                announcedWait_ = true;
            }
            return false;
        }
        if (!ready_) std::printf("zeph-sensors: display connected on %s\n", path_.c_str());
        ready_ = true;
        return true;
    }
    if (fd_ >= 0) return ready_;
    fd_ = open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0 || !zeph::cli::SetSensorLine(fd_)) {
        if (!announcedWait_) {
            std::printf("zeph-sensors: waiting for %s (%s)\n", device_.c_str(), std::strerror(errno));
            announcedWait_ = true;
        }
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        return false;
    }
    std::printf("zeph-sensors: opened %s\n", device_.c_str());
    ready_ = true;
    announcedWait_ = false;
    return true;
}

bool Line::Read(Bytes& into) {
    std::uint8_t buffer[512];
    for (;;) {
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            into.insert(into.end(), buffer, buffer + n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        // End of file or an error: the peer (or the device) is gone.
        Lost(pseudo_ ? "the display went away" : "the device went away");
        return false;
    }
}

bool Line::Write(const Bytes& bytes) {
    size_t done = 0;
    int stalls = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // The display is not reading: wait a little, then give up on
            // this frame rather than stall the sensors.
            if (++stalls > 5) return false;
            pollfd p{fd_, POLLOUT, 0};
            poll(&p, 1, 20);
            continue;
        }
        Lost(pseudo_ ? "the display went away" : "the device went away");
        return false;
    }
    return true;
}

} // namespace sensors
