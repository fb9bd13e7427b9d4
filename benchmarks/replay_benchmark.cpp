// Replaying a trace of one hour at the line's full rate in the bench: the
// trace read and checked with its script, then played pass by pass into the
// running instrument (about 90,000 frames).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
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
// every 8.333 ms, with the heading turning.
const std::string& HourTrace() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "zeph-replay-hour.trace").string();
        monitor::TraceWriter writer;
        std::string error;
        if (!writer.Open(p, "the start", error)) std::fprintf(stderr, "%s\n", error.c_str());
        const long frames = 3600L * 120;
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
        std::fprintf(stderr, "trace of one hour: %ju bytes in %ld records, %ld bytes on the line\n",
                     static_cast<std::uintmax_t>(std::filesystem::file_size(p)), frames, frames / 2 * 32);
        return p;
    }();
    return path;
}

const std::string Script =
    "connect\non\nwait 80\nreplay " + HourTrace() + "\nwait 3600000ms\nexpect Heading 359\n";

void ReadAndCheckTheScript(benchmark::State& state) {
    for (auto _ : state) {
        zeph::bench::Script script;
        std::string error;
        if (!zeph::bench::ParseScript(Script, "hour.zb", "", script, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(script);
    }
}
BENCHMARK(ReadAndCheckTheScript)->Unit(benchmark::kMillisecond);

void ReplayAnHour(benchmark::State& state) {
    zeph::bench::Script script;
    std::string error;
    for (auto _ : state) {
        if (!zeph::bench::ParseScript(Script, "hour.zb", "", script, error))
            state.SkipWithError(error.c_str());
        zeph::bench::Executor executor(script, zeph::bench::RunOptions{});
        if (executor.Run() != zeph::bench::ExitOk)
            state.SkipWithError("the replay did not end at heading 359");
    }
}
BENCHMARK(ReplayAnHour)->Unit(benchmark::kMillisecond);

} // namespace
