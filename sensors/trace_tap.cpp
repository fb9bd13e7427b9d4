/*
 * Feeds the simulator's line traffic through a monitor session into a trace recorder, which
 * listens to that session from construction on. Open gives the recorder its clock and its
 * destination; until it succeeds, Feed and Idle do nothing.
 */
#include "sensors/trace_tap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace sensors {

TraceTap::TraceTap(Clock::time_point start)
    : line_([start] {
          return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
      }) {
    line_.Listen(trace_);
}

bool TraceTap::Open(const std::string& path, std::string& error) {
    constexpr const char* Origin = "the simulator's start";
    trace_.CountFrom(line_);
    if (path != "-") return trace_.Open(path, Origin, error);
    // The trace takes standard output for itself; everything else printed
    // goes to standard error from now on.
    std::fflush(stdout);
    // The duplicate has to be taken before dup2 points descriptor 1 at standard error, or the
    // trace would follow it there.
    const int fd = dup(STDOUT_FILENO);
    std::FILE* file = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (file == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        error = std::string("cannot write the trace to standard output: ") + std::strerror(errno);
        if (file != nullptr) std::fclose(file);
        return false;
    }
    std::setvbuf(file, nullptr, _IOLBF, BUFSIZ);
    trace_.Adopt(file, Origin);
    return true;
}

void TraceTap::Feed(monitor::Direction d, const Bytes& bytes, std::span<const monitor::WireMark> marks) {
    if (IsOpen()) line_.Feed(d, bytes.data(), bytes.size(), marks.empty() ? nullptr : marks.data());
}

void TraceTap::Idle() {
    if (IsOpen()) line_.Idle();
}

bool TraceTap::Close(std::string& error) {
    // The session closes before the recorder, so that what it still holds open can reach the
    // trace.
    line_.Close();
    return trace_.Close(error);
}

} // namespace sensors
