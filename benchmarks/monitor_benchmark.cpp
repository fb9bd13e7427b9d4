// Throughput of the link monitor's decoder, in bytes per second, on what a
// pair of sensors and the display put on the line, fed in receive-sized
// chunks; and of a trace line for each record.
#include <benchmark/benchmark.h>

#include <vector>

#include "link/tests/test_frames.h"
#include "monitor/decoder.h"
#include "monitor/trace.h"

namespace {

using zeph::u8;
using zeph::test::Frame;
using zeph::test::Transmission;

// 18-byte attitude and heading messages, a command with its acknowledge now
// and then, and one spoilt frame in 64.
std::vector<u8> LineTraffic() {
    std::vector<u8> attitude{55, 0, 0x2C, 0x01, 0xF0, 0xFF, 0, 0, 3, 0, 1, 0, 0x5A, 0, 0, 0, 0xFE, 0xFF};
    std::vector<u8> stream;
    auto add = [&](const std::vector<u8>& bytes) { stream.insert(stream.end(), bytes.begin(), bytes.end()); };
    for (int i = 0; i < 64; ++i) {
        std::vector<u8> frame = Frame(229, attitude);
        if (i == 31) frame[frame.size() - 2] ^= 0x5A;
        add(frame);
        add(Frame(229, {50, static_cast<u8>(i), 0, 1}));
        if (i % 8 == 0) {
            add(Transmission(230, {53, 9, 0xF4, 0x01}));
            add(Frame(229, {10}));
        }
    }
    return stream;
}

void BM_DecodeLineTraffic(benchmark::State& state) {
    const std::vector<u8> stream = LineTraffic();
    const std::size_t chunk = static_cast<std::size_t>(state.range(0));
    monitor::Decoder decoder;
    std::vector<monitor::Record> records;
    monitor::Micros time = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            const std::size_t n = std::min(chunk, stream.size() - at);
            decoder.Feed(monitor::Direction::Rx, time += 500, stream.data() + at, n, records);
        }
        benchmark::DoNotOptimize(records.data());
        records.clear();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_DecodeLineTraffic)->Arg(1)->Arg(32)->Arg(256)->Arg(4096);

void BM_TraceLines(benchmark::State& state) {
    const std::vector<u8> stream = LineTraffic();
    monitor::Decoder decoder;
    std::vector<monitor::Record> records;
    decoder.Feed(monitor::Direction::Rx, 0, stream.data(), stream.size(), records);
    decoder.Finish(records);
    for (auto _ : state) {
        for (const monitor::Record& r : records)
            benchmark::DoNotOptimize(monitor::TraceLine(r));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_TraceLines);

} // namespace
