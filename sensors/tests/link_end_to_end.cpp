// The instrument's link against the real zeph-sensors over a
// pseudo-terminal: data arrive, commands are answered, and a silent sensor
// leads to the failure path. Exits 0 when every check holds.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "core/run_loop.h"
#include "core/state.h"
#include "link/commands.h"
#include "pty_host.h"
#include "sensor_process.h"

namespace {

using Clock = std::chrono::steady_clock;

int Failures = 0;

void Check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok) ++Failures;
}

// Pumps the instrument's events until the condition holds; generous limit.
bool PumpUntil(e2e::SensorProcess& sensors, const std::function<bool()>& condition, double seconds = 15) {
    const auto limit = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < limit) {
        zeph::PumpMessages();
        sensors.Collect();
        if (condition()) return true;
    }
    return false;
}

bool StartAndConnect(e2e::SensorProcess& sensors, const std::string& program,
                     const std::vector<std::string>& args) {
    if (!sensors.Start(program, args)) return false;
    e2e::InstallLineHost();
    if (!PumpUntil(sensors, [&] { return !sensors.PseudoTerminal().empty(); })) return false;
    return e2e::ConnectLine(sensors.PseudoTerminal());
}

void LiveSensors(const std::string& program) {
    e2e::SensorProcess sensors;
    const bool up = StartAndConnect(sensors, program,
                                    {"--heading", "123", "--pitch", "-5", "--bank", "10", "--turn", "-30"});
    Check(up, "zeph-sensors started and its pseudo-terminal opened");
    if (!up) return;

    Check(PumpUntil(sensors,
                    [] {
                        return zeph::HeadingFromCompass == 1 && zeph::AttitudeFormat == 2 &&
                               zeph::Heading == 123 && zeph::Pitch == -5 && zeph::Bank == 10 &&
                               zeph::TurnRate == -30;
                    }),
          "attitude and heading messages arrive with the values given");
    Check(zeph::CompassValid == 1 && zeph::AttitudeValid == 1, "attitude and compass data are valid");

    Check(zeph::CommandHandshake(12, 0xF4, 0x01, zeph::AckReceived) == 1, "bump factor 500 is acknowledged");
    Check(PumpUntil(sensors, [&] { return sensors.Printed("bump factor 500"); }),
          "the sensors print the bump factor command");

    // A deviation calibration: raw data after its start, a heading at its end.
    Check(zeph::CommandHandshake(1, 0, 0, zeph::CalDataReceived) == 1,
          "calibration start answered by raw data");
    Check(PumpUntil(sensors, [] { return zeph::CalEwMax >= zeph::CalEwMin && zeph::CalEwMax > 0; }),
          "raw data carry minima and maxima");
    Check(zeph::CommandHandshake(2, 0, 0, zeph::CompassMsgReceived) == 1,
          "calibration end answered by a heading message");

    // Tilt compensation is sent once, not acknowledged, and reported back.
    zeph::SendCommand(6, 3, 0);
    Check(PumpUntil(sensors, [] { return zeph::TiltComp == 3; }),
          "the tilt mode comes back in heading messages");

    // The display goes away and comes back: the sensors wait for it.
    e2e::DisconnectLine();
    Check(PumpUntil(sensors, [&] { return sensors.Printed("went away"); }),
          "the sensors notice the display leave");
    Check(e2e::ConnectLine(sensors.PseudoTerminal()), "the display reconnects");
    zeph::CompassMsgReceived = 0;
    Check(PumpUntil(sensors, [] { return zeph::CompassMsgReceived == 1; }), "heading messages arrive again");

    Check(sensors.CloseInputAndWait(15) == 0, "end of input stops zeph-sensors with status 0");
    Check(sensors.Printed("frames sent") && sensors.Printed("frames received"),
          "the frame counts are printed");
    e2e::DisconnectLine();
}

void SilentAttitudeSensor(const std::string& program) {
    e2e::SensorProcess sensors;
    const bool up = StartAndConnect(sensors, program, {"--silent", "attitude", "--heading", "45"});
    Check(up, "zeph-sensors started with a silent attitude sensor");
    if (!up) return;
    Check(PumpUntil(sensors, [] { return zeph::Heading == 45 && zeph::HeadingFromCompass == 1; }),
          "the compass still sends headings");
    Check(zeph::AttitudeValid == 0, "no attitude data");
    Check(zeph::CommandHandshake(12, 0xF4, 0x01, zeph::AckReceived) == 0, "the bump factor exchange fails");
    Check(zeph::CommandTicks == 20, "it gives up at tick 20");
    Check(PumpUntil(sensors, [&] { return sensors.CountPrinted("bump factor 500 (silent)") == 10; }),
          "the silent sensor heard all 10 copies");
    Check(sensors.InterruptAndWait(15) == 0, "Ctrl+C stops zeph-sensors with status 0");
    e2e::DisconnectLine();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeph-link-end-to-end PATH-OF-ZEPH-SENSORS\n");
        return 2;
    }
    LiveSensors(argv[1]);
    SilentAttitudeSensor(argv[1]);
    std::printf("%s\n", Failures == 0 ? "all checks hold" : "some checks failed");
    return Failures == 0 ? 0 : 1;
}
