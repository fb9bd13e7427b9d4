// Throughput of the frame receiver and the message decoder, in bytes per
// second. The line itself carries at most 1,920 bytes per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/state.h"
#include "link/framing.h"
#include "link/tests/test_frames.h"

namespace {

using zeph::u8;

using zeph::test::Frame;

// What a pair of sensors sends: 18-byte attitude messages and heading
// messages, with a command for another unit and its claim byte among them.
std::vector<u8> SensorTraffic() {
    std::vector<u8> attitude{55, 0, 0x2C, 0x01, 0xF0, 0xFF, 0, 0, 3, 0, 1, 0, 0x5A, 0, 0, 0, 0xFE, 0xFF};
    std::vector<u8> stream;
    for (int i = 0; i < 64; ++i) {
        for (u8 b : Frame(229, attitude))
            stream.push_back(b);
        for (u8 b : Frame(229, {50, static_cast<u8>(i), 0, 1}))
            stream.push_back(b);
        if (i % 8 == 0) {
            stream.push_back(229);
            for (u8 b : Frame(230, {53, 9, 0xF4, 0x01}))
                stream.push_back(b);
        }
    }
    return stream;
}

void BM_ReceiveSensorTraffic(benchmark::State& state) {
    zeph::ResetAllState();
    const std::vector<u8> stream = SensorTraffic();
    for (auto _ : state) {
        zeph::ReceiveBytes(stream.data(), static_cast<zeph::u32>(stream.size()));
        benchmark::DoNotOptimize(zeph::Heading);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}
BENCHMARK(BM_ReceiveSensorTraffic);

// Bytes that are no frame at all: the cheapest path through the receiver.
void BM_ReceiveNoise(benchmark::State& state) {
    zeph::ResetAllState();
    std::vector<u8> stream(4096);
    for (size_t i = 0; i < stream.size(); ++i)
        stream[i] = static_cast<u8>((i * 37) & 0x7F);
    for (auto _ : state) {
        zeph::ReceiveBytes(stream.data(), static_cast<zeph::u32>(stream.size()));
        benchmark::DoNotOptimize(zeph::RxState);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}
BENCHMARK(BM_ReceiveNoise);

} // namespace
