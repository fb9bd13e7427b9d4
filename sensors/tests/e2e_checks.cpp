#include "e2e_checks.h"

#include <chrono>
#include <cstdio>

#include "core/host.h"
#include "pty_host.h"
#include "unit/run_loop.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

int Failures = 0;

} // namespace

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++Failures;
}

int Summary() {
    std::printf("%s\n", Failures == 0 ? "all checks hold" : "some checks failed");
    return Failures == 0 ? 0 : 1;
}

bool PumpUntil(SensorProcess& sensors, const std::function<bool()>& condition, double seconds) {
    const auto limit = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < limit) {
        zeph::PumpMessages();
        sensors.Collect();
        if (condition()) return true;
    }
    return false;
}

bool StartAndConnect(SensorProcess& sensors, const std::string& program, const std::vector<std::string>& args,
                     void (*prepare)()) {
    if (!sensors.Start(program, args)) return false;
    InstallLineHost();
    if (prepare != nullptr) prepare();
    if (!PumpUntil(sensors, [&] { return !sensors.PseudoTerminal().empty(); })) return false;
    return ConnectLine(sensors.PseudoTerminal());
}

} // namespace e2e
