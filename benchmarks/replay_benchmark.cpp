// Replaying a trace of one hour, and of four, at the line's full rate in the
// bench: the trace read and checked with its script, then played pass by pass
// into the running instrument (about 90,000 frames an hour); each with the
// most memory it held. Reading is set beside the floor for it, cat's: the
// same file read through as cat reads it, in 128 KiB reads thrown away
// (cat_ms, and x_cat the reading's time as a multiple of it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/executor.h"
#include "bench/script_parser.h"
#include "link/framing.h"
#include "monitor/decoder.h"
#include "monitor/trace.h"

namespace {

using zeph::u8;

monitor::Bytes Frame(std::vector<u8> body) {
    monitor::Bytes frame;
    frame.reserve(body.size() + 5);
    frame.push_back(zeph::FrameStart);
    frame.push_back(zeph::DisplayAddress);
    frame.push_back(static_cast<u8>(body.size()));
    for (u8 b : body)
        frame.push_back(b);
    frame.push_back(zeph::FrameChecksum(zeph::DisplayAddress, static_cast<u8>(body.size()), body.data()));
    frame.push_back(zeph::FrameEnd);
    return frame;
}

// 19200 baud carries 1920 bytes a second: every 100 ms six 18-byte attitude
// messages (23 bytes framed) and six heading messages (9 bytes), one frame
// every 8.333 ms, with the heading turning. Written once a length, to the
// temporary folder.
std::string Trace(int hours) {
    const std::string p =
        (std::filesystem::temp_directory_path() / ("zeph-replay-" + std::to_string(hours) + "h.trace"))
            .string();
    monitor::TraceWriter writer;
    std::string error;
    if (!writer.Open(p, "the start", error)) std::fprintf(stderr, "%s\n", error.c_str());
    const long frames = 3600L * 120 * hours;
    for (long i = 0; i < frames; ++i) {
        const unsigned heading = static_cast<unsigned>(i / 120) % 360;
        const u8 lo = static_cast<u8>(heading & 0xFF);
        const u8 hi = static_cast<u8>(heading >> 8);
        monitor::Record r;
        r.time = i * 100000 / 12;
        r.bytes = i % 2 == 0 ? Frame({55, 0, 10, 0, 5, 0, 0, 0, 0, 0, 1, 0, lo, hi, 0, 0, 0, 0})
                             : Frame({50, lo, hi, 1});
        monitor::Classify(r, monitor::NoUnit);
        writer.Write(r);
    }
    if (!writer.Close(error)) std::fprintf(stderr, "%s\n", error.c_str());
    std::fprintf(stderr, "trace of %d h: %ju bytes in %ld records, %ld bytes on the line\n", hours,
                 static_cast<std::uintmax_t>(std::filesystem::file_size(p)), frames, frames / 2 * 32);
    return p;
}

// The script that replays the trace to its end, where the heading is 359.
std::string ReplayScript(const std::string& trace, int hours) {
    return "connect\non\nwait 80\nreplay " + trace + "\nwait " + std::to_string(3600000L * hours) +
           "ms\nexpect Heading 359\n";
}

// The most memory the process has held since the last call, in MB: the
// kernel's high-water mark, reset each time (Linux; 0 where it cannot be read).
double PeakMegabytesSinceLast() {
    long kb = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
        std::fclose(status);
    }
    if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear);
        std::fclose(clear);
    }
    return kb / 1024.0;
}

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What cat does with the file, sent nowhere: the least of ten runs, in ms.
double CatMilliseconds(const std::string& trace) {
    static char buffer[128 * 1024];
    double least = 1e9;
    for (int run = 0; run < 10; ++run) {
        const Clock::time_point start = Clock::now();
        const int fd = open(trace.c_str(), O_RDONLY);
        while (fd >= 0 && read(fd, buffer, sizeof buffer) > 0) {
        }
        if (fd >= 0) close(fd);
        least = std::min(least, MillisecondsSince(start));
    }
    return least;
}

void ReadAndCheckTheScript(benchmark::State& state, std::string script, std::string trace) {
    const double cat = CatMilliseconds(trace);
    PeakMegabytesSinceLast();
    double spent = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        zeph::bench::Script parsed;
        std::string error;
        if (!zeph::bench::ParseScript(script, "replay.zb", "", parsed, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(parsed);
        spent += MillisecondsSince(start);
    }
    state.counters["peak_MB"] = PeakMegabytesSinceLast();
    state.counters["cat_ms"] = cat;
    state.counters["x_cat"] = spent / static_cast<double>(state.iterations()) / cat;
}

void Replay(benchmark::State& state, std::string script) {
    PeakMegabytesSinceLast();
    for (auto _ : state) {
        zeph::bench::Script parsed;
        std::string error;
        if (!zeph::bench::ParseScript(script, "replay.zb", "", parsed, error))
            state.SkipWithError(error.c_str());
        zeph::bench::Executor executor(parsed, zeph::bench::RunOptions{});
        if (executor.Run() != zeph::bench::ExitOk)
            state.SkipWithError("the replay did not end at heading 359");
    }
    state.counters["peak_MB"] = PeakMegabytesSinceLast();
}

// One hour, then four (the peak of each measured on its own); the traces are
// written when the program starts.
const bool Registered = [] {
    for (int hours : {1, 4}) {
        const std::string trace = Trace(hours);
        const std::string script = ReplayScript(trace, hours);
        const std::string name = std::to_string(hours) + "h";
        benchmark::RegisterBenchmark(("ReadAndCheckTheScript/" + name).c_str(), ReadAndCheckTheScript, script,
                                     trace)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Replay/" + name).c_str(), Replay, script)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
