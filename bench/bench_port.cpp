#include "bench/bench_port.h"

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <utility>

namespace zeph::bench {
namespace {

// A full line is given 100 ms to drain, twice, before the port gives up.
constexpr hosting::WritePatience WriteWait{2, 100};

// Milliseconds from now to until, rounded up so that a wait never ends early.
int MillisecondsUntil(std::chrono::steady_clock::time_point until) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

} // namespace

BenchPort::BenchPort(std::string devicePath) : path_(std::move(devicePath)) {}

void BenchPort::Connect() {
    if (connected_) return;
    if (path_.empty()) {
        connected_ = true;
        return;
    }
    if (auto failed = device_.Open(path_, hosting::SerialPort::Use::Talk)) {
        const char* as = failed->step == hosting::OpenFailure::Step::Open ? "" : " as a serial line";
        std::fprintf(stderr, "zeph-bench: cannot open %s%s: %s; the port stays closed\n", path_.c_str(), as,
                     std::strerror(failed->error));
        return;
    }
    device_.LowerModemLines();
    connected_ = true;
}

void BenchPort::Disconnect() {
    device_.Close();
    connected_ = false;
}

void BenchPort::Fail(const hosting::PortFault& fault) {
    std::fprintf(stderr, "zeph-bench: %s: %s; the port is closed\n", path_.c_str(), fault.Text().c_str());
    Disconnect();
}

void BenchPort::Write(u8 b) {
    if (!device_.IsOpen()) return;
    if (auto fault = device_.Write(&b, 1, WriteWait)) Fail(*fault);
}

void BenchPort::ReadArrived(std::vector<u8>& bytes, std::chrono::steady_clock::time_point until) {
    const std::size_t before = bytes.size();
    for (;;) {
        const std::size_t taken = bytes.size() - before;
        if (device_.IsOpen() && taken < MaxReadPerPass) {
            if (auto fault = device_.Read(bytes, MaxReadPerPass - taken)) Fail(*fault);
        }
        const int waitMs = MillisecondsUntil(until);
        if (waitMs == 0) return;
        // Asleep until something arrives or the time is up; once this pass
        // has taken its share, only the time counts.
        pollfd p{device_.Fd(), POLLIN, 0};
        const bool watch = device_.IsOpen() && bytes.size() - before < MaxReadPerPass;
        (void)poll(watch ? &p : nullptr, watch ? 1 : 0, waitMs);
    }
}

} // namespace zeph::bench
