#include "sensors/trace_tap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace sensors {

bool TraceTap::Open(const std::string& path, std::string& error) {
    constexpr const char* Origin = "the simulator's start";
    if (path != "-") return session_.Trace().Open(path, Origin, error);
    // The trace takes standard output for itself; everything else printed
    // goes to standard error from now on.
    std::fflush(stdout);
    const int fd = dup(STDOUT_FILENO);
    std::FILE* file = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (file == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        error = std::string("cannot write the trace to standard output: ") + std::strerror(errno);
        if (file != nullptr) std::fclose(file);
        return false;
    }
    std::setvbuf(file, nullptr, _IOLBF, BUFSIZ);
    session_.Trace().Adopt(file, Origin);
    return true;
}

monitor::Micros TraceTap::Since(Clock::time_point at) const {
    return std::chrono::duration_cast<std::chrono::microseconds>(at - start_).count();
}

void TraceTap::Feed(monitor::Direction d, const Bytes& bytes, Clock::time_point at) {
    if (IsOpen()) session_.Feed(d, Since(at), bytes.data(), bytes.size());
}

void TraceTap::Idle(Clock::time_point now) {
    if (IsOpen()) session_.Idle(Since(now));
}

bool TraceTap::Close(std::string& error) {
    return !IsOpen() || session_.Finish(error);
}

} // namespace sensors
