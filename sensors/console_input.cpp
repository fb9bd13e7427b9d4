#include "sensors/console_input.h"

#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace sensors {

ConsoleInput::ConsoleInput(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

int ConsoleInput::PollFd() const {
    if (ended_) return -1;
    if (terminal_) {
        // A terminal that is not our controlling one (tcgetpgrp fails) never
        // stops us; our own is read only in the foreground.
        const pid_t foreground = tcgetpgrp(fd_);
        if (foreground >= 0 && foreground != getpgrp()) return -1;
    }
    return fd_;
}

void ConsoleInput::Finish(std::vector<ConsoleLine>& lines) {
    lines.push_back(partial_);
    partial_ = ConsoleLine{};
}

void ConsoleInput::Take(const char* bytes, std::size_t count, std::vector<ConsoleLine>& lines) {
    for (std::size_t i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            if (!partial_.text.empty() && partial_.text.back() == '\r') partial_.text.pop_back();
            Finish(lines);
        } else if (partial_.text.size() < MaxLine) {
            partial_.text += c;
        } else {
            partial_.tooLong = true;
        }
    }
}

bool ConsoleInput::Read(std::vector<ConsoleLine>& lines) {
    if (ended_) return false;
    char buffer[512];
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got > 0) {
        Take(buffer, static_cast<std::size_t>(got), lines);
        return false;
    }
    // Ctrl+D on a terminal, or a read from the background (EIO while
    // SIGTTIN is ignored): the terminal can still be read later, unless it
    // has hung up.
    if (terminal_ && (got == 0 || errno == EIO)) {
        pollfd p{fd_, POLLIN, 0};
        const bool hungUp = poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0;
        if (!hungUp) return false;
    } else if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        return false;
    }
    if (!partial_.text.empty() || partial_.tooLong) Finish(lines);
    ended_ = true;
    return true;
}

} // namespace sensors
