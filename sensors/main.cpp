// zeph-sensors: the attitude sensor and the compass sensor of the
// instrument, simulated on one serial line.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/whole_file.h"
#include "monitor/trace_file.h"
#include "sensors/control.h"
#include "sensors/line.h"
#include "sensors/options.h"
#include "sensors/paced_writer.h"
#include "sensors/replay.h"
#include "sensors/sensor_clock.h"
#include "sensors/trace_tap.h"
#include "simulation/sensor_pair.h"
#include "simulation/wire.h"

namespace {

using sensors::Clock;

volatile std::sig_atomic_t StopSignal = 0;

void OnSignal(int) {
    StopSignal = 1;
}

void InstallSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // A background job must never be stopped by its terminal, neither for
    // reading it nor for writing to it.
    signal(SIGTTIN, SIG_IGN);
    signal(SIGTTOU, SIG_IGN);
}

// A symbolic link to the pseudo-terminal, for scripts that want a fixed
// path. Only a symbolic link is ever replaced or removed.
bool MakeLink(const std::string& link, const std::string& target) {
    struct stat st {};
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "zeph-sensors: --link %s: exists and is not a symbolic link\n",
                         zeph::cli::ShownPath(link).c_str());
            return false;
        }
        unlink(link.c_str());
    }
    if (symlink(target.c_str(), link.c_str()) != 0) {
        std::fprintf(stderr, "zeph-sensors: --link %s: %s\n", zeph::cli::ShownPath(link).c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

// Removes the link only if it is still ours.
void RemoveLink(const std::string& link, const std::string& target) {
    char points[4096];
    const ssize_t n = readlink(link.c_str(), points, sizeof points - 1);
    if (n <= 0) return;
    points[n] = '\0';
    if (target == points) unlink(link.c_str());
}

// The received side of the trace for --replay; false with a message when
// it cannot be read or has none.
bool LoadReplay(const std::string& path, std::vector<sensors::TimedBytes>& records) {
    monitor::TraceFileLines lines;
    std::string warning;
    std::string error;
    if (!monitor::ReadTraceFile(path, path, lines, warning, error)) {
        std::fprintf(stderr, "zeph-sensors: %s\n", error.c_str());
        return false;
    }
    if (!warning.empty()) std::fprintf(stderr, "zeph-sensors: warning: %s\n", warning.c_str());
    for (const monitor::TraceFileLine l : lines) {
        if (l.direction == monitor::Direction::Rx)
            records.push_back(sensors::TimedBytes{l.time, monitor::Bytes(l.bytes.begin(), l.bytes.end())});
    }
    if (records.empty()) {
        std::fprintf(stderr, "zeph-sensors: the trace %s has no rx records to play\n",
                     zeph::cli::ShownPath(path).c_str());
        return false;
    }
    return true;
}

// The paced frames' way out: the line, and the trace of what was written.
class LineSink final : public sensors::PacedWriter::Sink {
  public:
    LineSink(sensors::Line& line, sensors::TraceTap& trace, sensors::SensorPair& pair)
        : line_(line), trace_(trace), pair_(pair) {}
    bool Write(const sensors::Bytes& bytes, std::span<const monitor::WireMark> marks) override {
        if (!line_.Write(bytes)) return false;
        trace_.Written(bytes, marks);
        return true;
    }
    void GaveUp(sensors::PacedWriter::From from) override {
        if (from == sensors::PacedWriter::From::Pair) {
            pair_.Lost();
        } else {
            ++replayLost;
        }
    }
    unsigned long replayLost = 0;

  private:
    sensors::Line& line_;
    sensors::TraceTap& trace_;
    sensors::SensorPair& pair_;
};

int MillisecondsUntil(Clock::time_point wake, Clock::time_point now, int most) {
    if (wake <= now) return 0;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() + 1;
    return ms < most ? static_cast<int>(ms) : most;
}

} // namespace

int main(int argc, char** argv) {
    zeph::cli::IgnoreFileSizeSignal();
    int exitCode = 0;
    const auto options = sensors::ParseOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const Clock::time_point start = Clock::now();
    sensors::TraceTap trace(start);
    if (!options->trace.empty()) {
        std::string error;
        if (!trace.Open(options->trace, error)) {
            std::fprintf(stderr, "zeph-sensors: %s\n", error.c_str());
            return 2;
        }
    }
    std::optional<sensors::TraceReplay> replay;
    if (!options->replay.empty()) {
        std::vector<sensors::TimedBytes> records;
        if (!LoadReplay(options->replay, records)) return 2;
        replay.emplace(std::move(records), options->replaySpeed, options->replayLoop);
    }
    bool replayEndTold = false;

    std::string error;
    sensors::Scenario scenario;
    if (!options->scenario.empty() && !scenario.Load(options->scenario, error)) {
        std::fprintf(stderr, "zeph-sensors: %s\n", error.c_str());
        return 2;
    }
    sensors::Line line;
    if (!line.Open(options->port, error)) {
        std::fprintf(stderr, "zeph-sensors: %s\n", error.c_str());
        return 1;
    }
    if (line.IsPseudoTerminal()) {
        std::printf("zeph-sensors: pseudo-terminal %s\n", line.Path().c_str());
        // Checked with the options already; what fails here is still a bad --link.
        if (!options->link.empty() && !MakeLink(options->link, line.Path())) return zeph::cli::UsageStatus;
    }
    InstallSignals();

    const sensors::SensorClock clock(start, options->second);
    sensors::SensorPair pair(*options, start);
    sensors::FrameReceiver receiver;
    sensors::PacedWriter wire(options->overload, start);
    wire.Faults().SetNoise(options->noise);
    wire.Faults().SetBaudError(options->baudError);
    wire.SetGap(static_cast<monitor::Micros>(options->gapMs) * 1000);
    LineSink sink(line, trace, pair);
    sensors::Control control(pair, receiver, wire, std::move(scenario), start, clock);
    sensors::Bytes in;
    sensors::Bytes frame;
    bool traceFailed = false;

    while (StopSignal == 0 && !control.QuitRequested()) {
        // The line's time, and the sensors' own.
        const Clock::time_point now = Clock::now();
        const Clock::time_point sensorsNow = clock.Of(now);
        control.RunDue(now);
        const bool ready = line.Ready();
        pair.Stream(sensorsNow, ready);
        if (ready) {
            while (pair.NextDue(sensorsNow, frame))
                wire.Offer(frame, sensors::PacedWriter::From::Pair, now);
        }
        if (replay) {
            if (ready) replay->Start(sensorsNow);
            while (replay->NextDue(sensorsNow, frame)) {
                if (ready) {
                    wire.Offer(frame, sensors::PacedWriter::From::Replay, now);
                } else {
                    ++sink.replayLost;
                }
            }
            if (replay->Finished() && !replayEndTold) {
                replayEndTold = true;
                std::printf("zeph-sensors: the trace has been played to its end; answering commands only\n");
            }
        }
        // What has crossed the wire by now goes out; nothing waits for a line that is gone.
        if (ready) {
            wire.Flush(now, sink);
        } else {
            wire.Clear(sink);
        }
        const std::string overload = wire.OverloadWarning(now);
        if (!overload.empty()) std::printf("zeph-sensors: %s\n", overload.c_str());
        // Wake for the next message, for input, or (while waiting for a
        // peer) every 100 ms to look again.
        pollfd fds[2];
        int n = 0;
        const int lineFd = line.PollFd();
        if (lineFd >= 0) fds[n++] = pollfd{lineFd, POLLIN, 0};
        const int consoleFd = control.PollFd();
        if (consoleFd >= 0) fds[n++] = pollfd{consoleFd, POLLIN, 0};
        // A terminal is looked at again every 100 ms: we may have come to
        // its foreground.
        trace.Idle();
        // A recording that can no longer be written is told at once, not
        // at the end of a long session that recorded nothing.
        if (trace.IsOpen() && trace.Failed()) {
            traceFailed = true;
            std::fprintf(stderr, "zeph-sensors: %s; stopping\n", trace.FailedText().c_str());
            break;
        }
        Clock::time_point wake =
            ready ? std::min(clock.Wall(pair.NextWake()), control.NextWake()) : control.NextWake();
        if (replay && ready) wake = std::min(wake, clock.Wall(replay->NextWake()));
        if (ready) wake = std::min(wake, wire.NextWake());
        const int timeout = MillisecondsUntil(wake, Clock::now(), 100);
        if (poll(fds, static_cast<nfds_t>(n), timeout) < 0 && errno != EINTR) break;

        for (int i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == consoleFd) {
                control.ReadConsole(Clock::now());
                continue;
            }
            in.clear();
            line.Read(in);
            const Clock::time_point at = clock.Of(Clock::now());
            trace.Read(in);
            for (std::uint8_t c : in) {
                if (auto received = receiver.Take(c)) pair.OnFrame(*received, at);
            }
        }
    }

    std::printf("zeph-sensors: %s\n", sensors::SentSummary(pair.Sent()).c_str());
    std::printf("zeph-sensors: %s\n", sensors::ReceivedSummary(receiver.Counts(), pair.Received()).c_str());
    if (wire.Dropped() > 0)
        std::printf("zeph-sensors: frames left out for a full line %lu\n", wire.Dropped());
    if (replay) {
        std::printf("zeph-sensors: trace records played %lu (not written %lu)\n", replay->Played(),
                    sink.replayLost);
    }
    if (!options->link.empty()) RemoveLink(options->link, line.Path());
    std::string traceError;
    if (!trace.Close(traceError)) {
        if (!traceFailed) std::fprintf(stderr, "zeph-sensors: %s\n", traceError.c_str());
        return 2;
    }
    return 0;
}
