// zeph-sensors as a service: it runs until SIGINT, SIGTERM or SIGHUP,
// whatever its standard input is: the end of its input, a start in the
// background from a script and a background job on an interactive terminal
// all leave it running. Exits 0 when every check holds.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "core/state.h"
#include "e2e_checks.h"
#include "pty_host.h"
#include "sensor_process.h"

namespace {

using e2e::Check;
using e2e::PumpUntil;
using e2e::StartAndConnect;

// Heading messages keep arriving: the sensors are still at work.
bool StillServing(e2e::SensorProcess& sensors) {
    zeph::CompassMsgReceived = 0;
    return PumpUntil(sensors, [] { return zeph::CompassMsgReceived == 1; }) && sensors.Running();
}

void EndOfInput(const std::string& program) {
    e2e::SensorProcess sensors;
    const bool up = StartAndConnect(sensors, program, {"--ignore-stdin"});
    Check(up, "zeph-sensors started, --ignore-stdin accepted");
    if (!up) return;
    sensors.CloseInput();
    Check(sensors.WaitForPrinted("no more console input"), "the end of its input is reported");
    Check(StillServing(sensors), "after the end of its input it keeps sending");
    Check(sensors.InterruptAndWait(15, SIGTERM) == 0, "SIGTERM stops it with status 0");
    Check(sensors.Printed("frames sent") && sensors.Printed("frames received"),
          "the frame counts are printed");
    e2e::DisconnectLine();
}

void EachStopSignal(const std::string& program) {
    for (const auto& [signal, name] :
         {std::pair{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}}) {
        e2e::SensorProcess sensors;
        sensors.Start(program, {});
        const bool up = sensors.WaitForPrinted("waiting for the display");
        Check(up && sensors.InterruptAndWait(15, signal) == 0 && sensors.Printed("frames sent"),
              std::string(name) + " stops it with status 0 and the counts");
    }
}

bool ProcessGone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const size_t close = text.rfind(')');
    return !stat || close == std::string::npos || text.compare(close, 3, ") Z") == 0;
}

// A script starts it in the background and ends: its standard input is
// /dev/null and nobody waits for it.
void StartedFromScript(const std::string& program) {
    char dirTemplate[] = "/tmp/zeph-service-XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (dir == nullptr) {
        Check(false, "a directory for the script");
        return;
    }
    const std::string link = std::string(dir) + "/line";
    const std::string out = std::string(dir) + "/out";
    const std::string pidFile = std::string(dir) + "/pid";
    const std::string script =
        "'" + program + "' --link " + link + " >" + out + " 2>&1 & echo $! >" + pidFile;
    Check(std::system(script.c_str()) == 0, "the script ran and ended");
    pid_t pid = -1;
    std::ifstream(pidFile) >> pid;

    e2e::SensorProcess watcher; // only collects; the program is not its child
    e2e::InstallLineHost();
    bool connected = false;
    for (int tries = 0; tries < 300 && !connected; ++tries) {
        connected = e2e::ConnectLine(link);
        if (!connected) usleep(50000);
    }
    Check(connected, "its pseudo-terminal is there after the script ended");
    if (connected) {
        zeph::CompassMsgReceived = 0;
        Check(PumpUntil(watcher, [] { return zeph::CompassMsgReceived == 1; }), "it keeps sending");
    }
    e2e::DisconnectLine();
    Check(pid > 0 && kill(pid, SIGTERM) == 0, "it was still running");
    bool gone = false;
    for (int tries = 0; tries < 300 && !gone; ++tries) {
        gone = ProcessGone(pid);
        if (!gone) usleep(50000);
    }
    Check(gone, "SIGTERM stops it");
    std::ifstream printed(out);
    const std::string text{std::istreambuf_iterator<char>(printed), std::istreambuf_iterator<char>()};
    Check(text.find("frames sent") != std::string::npos, "it printed its counts");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// A background job of an interactive shell whose terminal is being typed
// into: never stopped for reading it, and its console once in the foreground.
void BackgroundJobOnTerminal(const std::string& program) {
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        Check(false, "a terminal for the shell");
        return;
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    const std::string terminal = ttyname(slave);
    close(slave);

    e2e::SensorProcess sensors;
    const bool started = sensors.StartInBackground(terminal, program, {});
    Check(started && sensors.WaitForPrinted("waiting for the display"), "started as a background job");
    if (!started) return;
    e2e::InstallLineHost();
    Check(e2e::ConnectLine(sensors.PseudoTerminal()), "the display connects");
    const std::string typed = "show\n";
    Check(write(master, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size()),
          "a line is typed on the terminal");
    Check(StillServing(sensors), "the background job is not stopped by its terminal");
    Check(!sensors.Printed("frames sent"), "the line typed while in the background was not read");

    // In the foreground, the terminal is its console.
    sensors.BringToForeground();
    Check(sensors.WaitForPrinted("frames sent"), "brought to the foreground, it reads the line typed before");
    const std::string quit = "quit\n";
    Check(write(master, quit.data(), quit.size()) == static_cast<ssize_t>(quit.size()), "quit is typed");
    Check(sensors.WaitFor(15) == 0, "quit stops it with status 0");
    e2e::DisconnectLine();
    close(master);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeph-service-end-to-end PATH-OF-ZEPH-SENSORS\n");
        return 2;
    }
    EndOfInput(argv[1]);
    EachStopSignal(argv[1]);
    StartedFromScript(argv[1]);
    BackgroundJobOnTerminal(argv[1]);
    return e2e::Summary();
}
