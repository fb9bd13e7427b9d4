#include "line/live.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <vector>

#include "analysers/pcapng.h"
#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/version.h"
#include "hosting/serial_port.h"
#include "line/tap.h"
#include "monitor/line_stats.h"

namespace line {
namespace {

using zeph::cli::Arguments;
using zeph::cli::ShownPath;
using zeph::cli::UsageStatus;
using zeph::hosting::PortFault;
using zeph::hosting::SerialPort;

volatile std::sig_atomic_t stopSignal = 0;

void OnStop(int signal) {
    stopSignal = signal;
}

void CatchStop() {
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

// How the listening ended.
struct Ending {
    int status = 0;
    std::string why;
};

// A read hands over at once what came over some time: its bytes crossed the
// wire one after another at the line's pace, the last just before the read.
// Each is given its own time, back from the read's at 10 bits a byte, but
// not before the line was last found quiet (`quiet`), and never less than a
// byte's time after the byte before it on that port: no wire carries them
// closer, whatever a pseudo-terminal hands over at once. So the records of
// one read keep their order and their senders.
void FeedRead(Tap& tap, bool oneWire, monitor::Direction d, monitor::Micros readAt, monitor::Micros quiet,
              const std::vector<std::uint8_t>& bytes, const std::vector<monitor::WireMark>& marks,
              monitor::Micros& last) {
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const monitor::Micros t = std::max({last + monitor::LineTimeUs(1), quiet + monitor::LineTimeUs(1),
                                            readAt - monitor::LineTimeUs(n - 1 - i)});
        // The port's marks of line errors go with their bytes.
        if (oneWire) {
            tap.FeedWire(t, &bytes[i], 1, &marks[i]);
        } else {
            tap.Feed(d, t, &bytes[i], 1, &marks[i]);
        }
        last = t;
    }
}

// Listens to the ports until a signal, a port going away, or keepOn false:
// one port's bytes by their addresses, two ports as rx and tx. Times are
// microseconds from the start plus origin.
Ending Listen(std::vector<std::unique_ptr<SerialPort>>& ports, Tap& tap, monitor::Micros origin,
              const std::function<bool()>& keepOn) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto now = [&] {
        return origin + std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    };
    std::vector<pollfd> fds;
    for (const auto& p : ports)
        fds.push_back({p->Fd(), POLLIN, 0});
    std::vector<std::uint8_t> bytes;
    std::vector<monitor::WireMark> marks;
    std::vector<monitor::Micros> last(ports.size(), origin);
    monitor::Micros quiet = origin; // when the line was last found quiet
    while (stopSignal == 0 && keepOn()) {
        // A tenth of a second at most, so that a frame left open is closed
        // while the line is quiet.
        const int ready = poll(fds.data(), fds.size(), 100);
        if (ready < 0 && errno != EINTR)
            return {1, std::string("cannot wait for the ports: ") + std::strerror(errno)};
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (ready <= 0 || fds[i].revents == 0) continue;
            bytes.clear();
            marks.clear();
            std::optional<PortFault> fault = ports[i]->Read(bytes, marks);
            if (!fault) fault = SerialPort::Polled(fds[i].revents);
            const monitor::Micros t = now();
            if (!bytes.empty())
                FeedRead(tap, ports.size() == 1, i == 0 ? monitor::Direction::Rx : monitor::Direction::Tx, t,
                         quiet, bytes, marks, last[i]);
            if (fault)
                return {1, "the port " + ShownPath(ports[i]->Path()) + " went away (" + fault->Text() + ")"};
        }
        quiet = now();
        tap.Idle(quiet);
    }
    if (stopSignal != 0)
        return {0, stopSignal == SIGINT ? "stopped by Ctrl+C (SIGINT)" : "stopped by SIGTERM"};
    return {0, {}};
}

// "cannot open /dev/ttyUSB0: No such file or directory"
std::string OpenFailureText(const std::string& path, const zeph::hosting::OpenFailure& failed) {
    using Step = zeph::hosting::OpenFailure::Step;
    switch (failed.step) {
    case Step::Open: return "cannot open " + ShownPath(path) + ": " + std::strerror(failed.error);
    case Step::NotTerminal:
        return "cannot listen on " + ShownPath(path) + ": not a serial port or pseudo-terminal";
    case Step::Settings:
        return "cannot set " + ShownPath(path) + " to 19200 baud 8N1: " + std::strerror(failed.error);
    }
    return "cannot open " + ShownPath(path);
}

// Opens every port to listen on, read only; false, having said why, when one
// will not.
bool OpenPorts(const std::vector<std::string>& paths, std::vector<std::unique_ptr<SerialPort>>& ports) {
    for (const std::string& path : paths) {
        ports.push_back(std::make_unique<SerialPort>());
        if (auto failed = ports.back()->Open(path, SerialPort::Use::Listen)) {
            std::fprintf(stderr, "zeph-line: %s\n", OpenFailureText(path, *failed).c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int Sniff(int argc, char** argv) {
    Arguments args("zeph-line sniff", argc, argv);
    std::vector<std::string> paths;
    std::string tracePath;
    while (args.Next()) {
        if (args.Option("--trace", "a file")) {
            tracePath = args.Value();
        } else if (args.Operand() && paths.size() < 2) {
            paths.push_back(args.Current());
        } else {
            args.Unknown();
        }
    }
    if (!args.Failed() && paths.empty())
        args.Fail("sniff needs a port (PORT for both wires, or PORT PORT2: rx, tx)");
    if (args.Failed()) return UsageStatus;
    std::vector<std::unique_ptr<SerialPort>> ports;
    std::string error;
    if (!OpenPorts(paths, ports)) return UsageStatus;
    CatchStop();
    monitor::TraceWriter file;
    if (!tracePath.empty() && !file.Open(tracePath, "zeph-line's start", error)) {
        std::fprintf(stderr, "zeph-line: %s\n", error.c_str());
        return UsageStatus;
    }
    monitor::StatsCounter counter;
    Tap tap([&](const monitor::Record& r) {
        counter.Add(r);
        file.Write(r);
    });
    tap.Trace().Open("-", "zeph-line's start", error);
    if (ports.size() == 1) {
        std::fprintf(stderr,
                     "zeph-line: listening on %s (both wires, by address), 19200 baud 8N1; Ctrl+C ends\n",
                     ShownPath(paths[0]).c_str());
    } else {
        std::fprintf(stderr, "zeph-line: listening on %s (rx) and %s (tx), 19200 baud 8N1; Ctrl+C ends\n",
                     ShownPath(paths[0]).c_str(), ShownPath(paths[1]).c_str());
    }
    // The wall clock at time 0, so that a capture made of the trace is dated.
    const std::string started =
        monitor::TraceStartComment(std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
    file.Comment(started);
    tap.Trace().Comment(started);
    const Ending ending = Listen(ports, tap, 0, [] { return true; });
    std::string traceError;
    bool written = tap.Finish(traceError);
    if (!file.Close(error)) {
        written = false;
        traceError = error;
    }
    std::fprintf(stderr, "zeph-line: %s\n%s", ending.why.c_str(),
                 monitor::StatsText(counter.Stats()).c_str());
    if (!written) {
        std::fprintf(stderr, "zeph-line: %s\n", traceError.c_str());
        return 1;
    }
    return ending.status;
}

bool IsExtcapCall(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--extcap-", 9) == 0 || std::strcmp(argv[i], "--capture") == 0) return true;
    return false;
}

namespace {

constexpr const char* InterfaceName = "zeph-line";

void ListInterfaces() {
    std::printf("extcap {version=%s}{help=file:///usr/share/doc/zeph/docs/analysers.md}\n",
                zeph::cli::Version);
    std::printf("interface {value=%s}{display=ZEPH sensor line (serial ports, 19200 baud)}\n", InterfaceName);
}

void ListDlts() {
    std::printf("dlt {number=%u}{name=WIRESHARK_UPPER_PDU}{display=ZEPH frames for the zeph dissector}\n",
                analysers::UpperPduLinkType);
}

void ListConfig() {
    std::printf(
        "arg {number=0}{call=--port}{display=Serial port}{type=string}{required=true}"
        "{tooltip=The port on the line, or on its rx wire (towards the display) with a second port}\n");
    std::printf("arg {number=1}{call=--port2}{display=Second port (tx wire)}{type=string}"
                "{tooltip=The port on the wire from the display; empty: one port hears both}\n");
}

} // namespace

int Extcap(int argc, char** argv) {
    Arguments args("zeph-line", argc, argv);
    bool interfaces = false, dlts = false, config = false, capture = false;
    std::string interface, fifo, port, port2;
    while (args.Next()) {
        if (args.Switch("--extcap-interfaces")) {
            interfaces = true;
        } else if (args.Switch("--extcap-dlts")) {
            dlts = true;
        } else if (args.Switch("--extcap-config")) {
            config = true;
        } else if (args.Switch("--capture")) {
            capture = true;
        } else if (args.Option("--extcap-interface", "an interface")) {
            interface = args.Value();
        } else if (args.Option("--fifo", "a path")) {
            fifo = args.Value();
        } else if (args.Option("--port", "a port")) {
            port = args.Value();
        } else if (args.Option("--port2", "a port")) {
            port2 = args.Value();
        } else if (args.Option("--extcap-version", "a version") ||
                   args.Option("--extcap-capture-filter", "a filter") ||
                   args.Option("--extcap-control-in", "a pipe") ||
                   args.Option("--extcap-control-out", "a pipe")) {
            // Wireshark's; nothing to do with them.
        } else {
            args.Unknown();
        }
    }
    if (args.Failed()) return UsageStatus;
    if (interfaces) {
        ListInterfaces();
        return 0;
    }
    if (interface != InterfaceName) {
        std::fprintf(stderr, "zeph-line: no extcap interface '%s' (there is %s)\n",
                     zeph::cli::Shown(interface).c_str(), InterfaceName);
        return UsageStatus;
    }
    if (dlts) {
        ListDlts();
        return 0;
    }
    if (config) {
        ListConfig();
        return 0;
    }
    if (!capture || fifo.empty() || port.empty()) {
        std::fprintf(stderr, "zeph-line: an extcap capture needs --capture, --fifo FILE and --port PORT\n");
        return UsageStatus;
    }
    std::vector<std::string> paths{port};
    if (!port2.empty()) paths.push_back(port2);
    std::vector<std::unique_ptr<SerialPort>> ports;
    if (!OpenPorts(paths, ports)) return UsageStatus;
    CatchStop();
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(fifo.c_str(), "wb"), std::fclose);
    if (!out) {
        std::fprintf(stderr, "zeph-line: cannot write %s: %s\n", ShownPath(fifo).c_str(),
                     std::strerror(errno));
        return UsageStatus;
    }
    analysers::PcapngWriter writer(out.get());
    writer.Start(std::string("zeph-line ") + zeph::cli::Version);
    std::fflush(out.get());
    // Wireshark ends a capture by closing the pipe, or with SIGTERM.
    bool reading = true;
    Tap tap([&](const monitor::Record& r) {
        writer.Packet(r.time, r.direction, r.bytes, r.marks);
        if (std::fflush(out.get()) != 0 || !writer.Good()) reading = false;
    });
    // Wall-clock times, so that Wireshark shows the time of day.
    const monitor::Micros origin = std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
    const Ending ending = Listen(ports, tap, origin, [&reading] { return reading; });
    std::string ignored;
    tap.Finish(ignored);
    if (ending.status != 0) std::fprintf(stderr, "zeph-line: %s\n", ending.why.c_str());
    return ending.status;
}

} // namespace line
