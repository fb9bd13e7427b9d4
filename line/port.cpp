/*
 * Opens a terminal device for listening and drains it without blocking. Open takes the descriptor,
 * checks that it is a terminal and sets the line; Read needs that to have succeeded. The object
 * owns the descriptor until its destructor closes it.
 */
#include "line/port.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "cli/message_text.h"
#include "cli/sensor_line.h"

namespace line {

ListenPort::~ListenPort() {
    if (fd_ >= 0) close(fd_);
}

bool ListenPort::Open(const std::string& path, std::string& error) {
    path_ = path;
    // O_NOCTTY keeps the device from becoming the process's controlling terminal. O_NONBLOCK is
    // what lets Read end its loop once nothing more waits.
    fd_ = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
        error = "cannot open " + zeph::cli::ShownPath(path) + ": " + std::strerror(errno);
        return false;
    }
    if (!isatty(fd_)) {
        error = "cannot listen on " + zeph::cli::ShownPath(path) + ": not a serial port or pseudo-terminal";
        return false;
    }
    if (!zeph::cli::SetSensorLine(fd_)) {
        error = "cannot set " + zeph::cli::ShownPath(path) + " to 19200 baud 8N1: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ListenPort::Read(std::vector<std::uint8_t>& bytes, std::string& why) {
    std::uint8_t chunk[4096];
    for (;;) {
        const ssize_t n = read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            bytes.insert(bytes.end(), chunk, chunk + n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 bytes sets no errno, so that case has its own words.
        why = n == 0 ? "the device hung up" : std::string(std::strerror(errno));
        return false;
    }
}

} // namespace line
