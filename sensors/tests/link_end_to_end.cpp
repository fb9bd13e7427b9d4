// The instrument's link against the real zeph-sensors over a
// pseudo-terminal: data arrive, commands are answered, and a silent sensor
// leads to the failure path. Exits 0 when every check holds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "core/state.h"
#include "e2e_checks.h"
#include "link/commands.h"
#include "link/framing.h"
#include "link/tests/test_frames.h"
#include "pty_host.h"
#include "sensor_process.h"
#include "unit/run_loop.h"

namespace {

using e2e::Check;
using e2e::PumpUntil;
using e2e::StartAndConnect;
using Clock = std::chrono::steady_clock;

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

    Check(zeph::CommandHandshake(zeph::CmdBumpFactor, 0xF4, 0x01, zeph::AckReceived) == 1,
          "bump factor 500 is acknowledged");
    Check(PumpUntil(sensors, [&] { return sensors.Printed("bump factor 500"); }),
          "the sensors print the bump factor command");

    // A deviation calibration: raw data after its start, a heading at its end.
    Check(zeph::CommandHandshake(zeph::CmdStartDevCal, 0, 0, zeph::CalDataReceived) == 1,
          "calibration start answered by raw data");
    Check(PumpUntil(sensors, [] { return zeph::CalEwMax >= zeph::CalEwMin && zeph::CalEwMax > 0; }),
          "raw data carry minima and maxima");
    Check(zeph::CommandHandshake(zeph::CmdEndDevCalByDoneKey, 0, 0, zeph::CompassMsgReceived) == 1,
          "calibration end answered by a heading message");

    // Tilt compensation is sent once, not acknowledged, and reported back.
    zeph::SendCommand(zeph::CmdTiltComp, 3, 0);
    Check(PumpUntil(sensors, [] { return zeph::TiltComp == 3; }),
          "the tilt mode comes back in heading messages");

    // The display goes away and comes back: the sensors wait for it.
    e2e::DisconnectLine();
    Check(PumpUntil(sensors, [&] { return sensors.Printed("went away"); }),
          "the sensors notice the display leave");
    Check(e2e::ConnectLine(sensors.PseudoTerminal()), "the display reconnects");
    zeph::CompassMsgReceived = 0;
    Check(PumpUntil(sensors, [] { return zeph::CompassMsgReceived == 1; }), "heading messages arrive again");

    Check(sensors.InterruptAndWait(15) == 0, "Ctrl+C stops zeph-sensors with status 0");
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
    // The silent sensor's answer cannot come, so the exchange's 20 ticks
    // need not last their 2 s: 0.4 s will do.
    e2e::TickFast();
    Check(zeph::CommandHandshake(zeph::CmdBumpFactor, 0xF4, 0x01, zeph::AckReceived) == 0,
          "the bump factor exchange fails");
    Check(zeph::CommandTicks == 20, "it gives up at tick 20");
    Check(PumpUntil(sensors, [&] { return sensors.CountPrinted("bump factor 500 (silent)") == 10; }),
          "the silent sensor heard all 10 copies");
    Check(sensors.InterruptAndWait(15) == 0, "Ctrl+C stops zeph-sensors with status 0");
    e2e::DisconnectLine();
}

// Sub-format 5 in the 16-byte form, and the heading from the attitude
// sensor while the compass is silent.
void TenthsFromTheAttitudeSensor(const std::string& program) {
    e2e::SensorProcess sensors;
    const bool up = StartAndConnect(sensors, program,
                                    {"--form", "16", "--subformat", "5", "--bank", "30", "--pitch", "7",
                                     "--heading", "200", "--silent", "compass", "--delay", "600"});
    Check(up, "zeph-sensors started in sub-format 5");
    if (!up) return;
    Check(PumpUntil(sensors,
                    [] {
                        return zeph::AttitudeFormat == 1 && zeph::Bank == 30 && zeph::Pitch == 7 &&
                               zeph::Heading == 200 && zeph::CompassValid == 1;
                    }),
          "tenths of a degree arrive as degrees, the heading with them");
    Check(zeph::HeadingFromCompass == 0, "no compass heading message");
    // Answers come 600 ms late: the exchange keeps sending meanwhile.
    Check(zeph::CommandHandshake(zeph::CmdTurnBankSource, 4, 0, zeph::AckReceived) == 1,
          "a late acknowledge still counts");
    Check(zeph::CommandTicks >= 5 && zeph::LastSendTick >= 4, "the command was repeated while it waited");
    Check(sensors.InterruptAndWait(15) == 0, "zeph-sensors stops");
    e2e::DisconnectLine();
}

// Dropped and spoilt frames: the receiver drops the bad ones and the
// repeated command still gets through.
void FaultyLine(const std::string& program) {
    e2e::SensorProcess sensors;
    const bool up = StartAndConnect(sensors, program,
                                    {"--drop", "20", "--corrupt", "20", "--rate", "100", "--seed", "7"});
    Check(up, "zeph-sensors started with a faulty line");
    if (!up) return;
    Check(PumpUntil(sensors, [] { return zeph::AttitudeValid == 1 && zeph::CompassValid == 1; }),
          "data arrive through the faults");
    Check(zeph::CommandHandshake(zeph::CmdSlewFactor, 0x10, 0x00, zeph::AckReceived) == 1,
          "the slew factor is acknowledged");
    // Enough traffic that, with one in five frames left out, some surely
    // were (the choices follow the seed): a slow machine just takes longer.
    Check(PumpUntil(
              sensors,
              [] {
                  const e2e::LineFrames frames = e2e::ReceivedFrames();
                  return frames.spoilt >= 5 && frames.good >= 200;
              },
              60),
          "spoilt frames arrive among the good ones");
    Check(sensors.InterruptAndWait(15) == 0, "zeph-sensors stops");
    Check(!sensors.Printed("corrupted 0,") && !sensors.Printed("dropped 0,"),
          "frames were dropped and spoilt");
    e2e::DisconnectLine();
}

// --port with a terminal device that stays put (here the far end of a
// pseudo-terminal made by the test): an idle line between frames is not a
// hang-up, so commands keep coming through without the device being dropped.
void NamedDevice(const std::string& program) {
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        Check(false, "a pseudo-terminal for --port");
        return;
    }
    termios raw{};
    tcgetattr(master, &raw);
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    const std::string path = ttyname(slave);

    e2e::SensorProcess sensors;
    Check(sensors.Start(program, {"--port", path, "--rate", "5"}), "zeph-sensors started on a device");
    const auto opened = [&] {
        sensors.Collect();
        return sensors.Printed("opened " + path);
    };
    const auto limit = Clock::now() + std::chrono::seconds(15);
    while (!opened() && Clock::now() < limit)
        usleep(10000);
    Check(opened(), "it opens the device");

    // Two bump factor commands, a little apart, as the display frames them.
    const std::vector<zeph::u8> frame = zeph::test::Transmission(zeph::AttitudeAddress, {53, 9, 0xF4, 0x01});
    const std::string ack = "\x82\xE5\x01\x0A\x4B\x83";
    std::string heard;
    int acks = 0;
    for (int round = 0; round < 2; ++round) {
        Check(write(master, frame.data(), frame.size()) == static_cast<ssize_t>(frame.size()),
              "the command is written to the sensors' line");
        const auto until = Clock::now() + std::chrono::seconds(15);
        std::size_t from = heard.size();
        while (Clock::now() < until) {
            char buffer[256];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) heard.append(buffer, static_cast<std::size_t>(n));
            if (heard.find(ack, from) != std::string::npos) break;
            usleep(10000);
        }
        if (heard.find(ack, from) != std::string::npos) ++acks;
    }
    Check(acks == 2, "both commands are acknowledged on the device");
    Check(sensors.InterruptAndWait(15) == 0, "zeph-sensors stops");
    Check(sensors.CountPrinted("bump factor 500") == 2, "both commands are printed");
    Check(!sensors.Printed("went away"), "the device is never taken for gone");
    close(slave);
    close(master);
}

// --trace -: both directions, decoded, on standard output; what the sensors
// were given is what the decoded frames carry.
void TraceOnStandardOutput(const std::string& program) {
    e2e::SensorProcess sensors;
    const bool up =
        StartAndConnect(sensors, program,
                        {"--trace", "-", "--heading", "300", "--pitch", "-5", "--bank", "-12", "--slip", "3",
                         "--turn", "-15", "--g", "261", "--status", "16", "--tilt", "2"});
    Check(up, "zeph-sensors started with a trace on standard output");
    if (!up) return;
    Check(PumpUntil(sensors,
                    [&] {
                        return sensors.Printed("attitude sensor → display | attitude 18/0 | bank -12°, pitch "
                                               "-5°, slip 3, G -1.02 g, heading 300°, turn rate -15, flags "
                                               "negative G | ok") &&
                               sensors.Printed(
                                   "compass sensor → display | heading + tilt | heading 300°, tilt "
                                   "mode 3D A | ok");
                    }),
          "the traced messages carry the values given");
    Check(zeph::CommandHandshake(12, 0xF4, 0x01, zeph::AckReceived) == 1, "bump factor 500 is acknowledged");
    Check(PumpUntil(sensors,
                    [&] {
                        return sensors.Printed(" tx 82 E6 04 35 09 F4 01 ") &&
                               sensors.Printed("| command 12 bump factor | bump factor 500 (HIGHEST) | ok") &&
                               sensors.Printed(
                                   " rx 82 E5 01 0A 4B 83 # attitude sensor → display | acknowledge");
                    }),
          "the command and its acknowledge are traced");
    Check(sensors.Printed("# ZEPH link trace"), "the trace starts with its heading comment");
    Check(sensors.InterruptAndWait(15) == 0, "zeph-sensors stops");
    e2e::DisconnectLine();
}

void CommandLine(const std::string& program) {
    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    const Bad cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--form", "17"}, "--form 17: must be 16 or 18"},
        {{"--subformat", "2"}, "--subformat 2: must be 0, 4 or 5"},
        {{"--silent", "both"}, "--silent both: must be attitude or compass"},
        {{"--rate"}, "--rate needs a number"},
        {{"--heading", "x"}, "--heading x: must be a number 0..359"},
        {{"--heading", "400"}, "--heading 400: must be 0..359"},
        {{"--drop", "101"}, "--drop 101: must be 0..100"},
        {{"--status", "256"}, "--status 256: must be 0..255"},
        {{"--port", ""}, "--port needs a device path"},
        {{"--link", "l", "--port", "p"}, "--link goes with a pseudo-terminal, not with --port"},
        {{"stray"}, "unexpected argument 'stray'"},
        // What the terminal would act on is shown escaped.
        {{"--form", "\x1b[31m"}, "--form \\x1b[31m: must be 16 or 18"},
        {{"--trace", ""}, "--trace needs a file"},
        // A period beyond a day once overflowed the clock and flooded the line.
        {{"--rate", "1e-10"}, "--rate 1e-10: must be 0, or 0.0000116 (one a day) to 100"},
        {{"--heading-rate", "0.0000115"},
         "--heading-rate 0.0000115: must be 0, or 0.0000116 (one a day) to 100"},
        // Neither is a serial line: waiting for one would never end.
        {{"--port", "/"}, "--port /: is a folder, not a serial device"},
        {{"--port", "/etc/passwd"}, "--port /etc/passwd: is a regular file, not a serial device"},
        {{"--link", "/etc/passwd"}, "--link /etc/passwd: exists and is not a symbolic link"},
        {{"--link", "/no/such/folder/line"},
         "--link /no/such/folder/line: there is no folder /no/such/folder"},
    };
    for (const Bad& bad : cases) {
        e2e::SensorProcess sensors;
        sensors.Start(program, bad.args);
        const int status = sensors.CloseInputAndWait(15);
        const std::string expected =
            std::string("zeph-sensors: ") + bad.message + "\nTry 'zeph-sensors --help'.\n";
        Check(status == 2 && sensors.Output() == expected,
              ("bad option '" + bad.args[0] + "' gives \"" + bad.message + "\" and status 2").c_str());
    }
    e2e::SensorProcess unwritable;
    unwritable.Start(program, {"--trace", "/nonexistent-folder/x.trace"});
    Check(unwritable.CloseInputAndWait(15) == 2 &&
              unwritable.Output() == "zeph-sensors: cannot write the trace /nonexistent-folder/x.trace: No "
                                     "such file or directory\n",
          "a trace that cannot be written: one message and status 2 at start");
    e2e::SensorProcess help;
    help.Start(program, {"--help"});
    Check(help.CloseInputAndWait(15) == 0, "--help exits 0");
    bool all = true;
    for (const char* option :
         {"--port",         "--link",    "--form", "--subformat", "--rate",     "--attitude-rate",
          "--heading-rate", "--status",  "--tilt", "--fixed",     "--heading",  "--pitch",
          "--bank",         "--slip",    "--turn", "--g",         "--silent",   "--delay",
          "--drop",         "--corrupt", "--seed", "--trace",     "--scenario", "--ignore-stdin",
          "--force-link",   "--help"}) {
        if (!help.Printed(std::string("  ") + option + " ")) {
            std::printf("     --help does not document %s\n", option);
            all = false;
        }
    }
    Check(all, "--help documents every option");
}

// Waits (generously) until the symbolic link points at target: a simulator
// names its pseudo-terminal before it makes the link.
bool LinkBecomes(const std::string& link, const std::string& target) {
    for (int tries = 0; tries < 1500; ++tries) {
        char points[4096] = {};
        if (readlink(link.c_str(), points, sizeof points - 1) > 0 && target == points) return true;
        usleep(10000);
    }
    return false;
}

// A second simulator on the same --link would take the line from under the
// first one's display: it is refused, naming the first, unless forced.
void SecondSimulatorOnOneLink(const std::string& program) {
    char dir[] = "/tmp/zeph-link-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        Check(false, "a folder for the link");
        return;
    }
    const std::string link = std::string(dir) + "/line";
    e2e::SensorProcess first;
    first.Start(program, {"--link", link});
    Check(first.WaitForPrinted("pseudo-terminal ") && LinkBecomes(link, first.PseudoTerminal()),
          "the first simulator starts on the link");
    e2e::SensorProcess second;
    second.Start(program, {"--link", link});
    const int status = second.CloseInputAndWait(15);
    Check(status == 2 && second.Printed("zeph-sensors: --link " + link + ": points at " +
                                        first.PseudoTerminal() + " of zeph-sensors (pid "),
          "a second simulator on the link is refused with status 2, naming the first");
    Check(LinkBecomes(link, first.PseudoTerminal()), "the link still points at the first simulator");
    e2e::SensorProcess forced;
    forced.Start(program, {"--link", link, "--force-link"});
    Check(forced.WaitForPrinted("pseudo-terminal ") && LinkBecomes(link, forced.PseudoTerminal()),
          "with --force-link it starts, and the link points at its pseudo-terminal");
    Check(first.InterruptAndWait(15) == 0 && LinkBecomes(link, forced.PseudoTerminal()),
          "the first simulator stops, leaving the link that is no longer its own");
    Check(forced.InterruptAndWait(15) == 0, "the forced one stops");
    unlink(link.c_str());
    rmdir(dir);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeph-link-end-to-end PATH-OF-ZEPH-SENSORS\n");
        return 2;
    }
    LiveSensors(argv[1]);
    SilentAttitudeSensor(argv[1]);
    TenthsFromTheAttitudeSensor(argv[1]);
    FaultyLine(argv[1]);
    TraceOnStandardOutput(argv[1]);
    NamedDevice(argv[1]);
    CommandLine(argv[1]);
    SecondSimulatorOnOneLink(argv[1]);
    return e2e::Summary();
}
