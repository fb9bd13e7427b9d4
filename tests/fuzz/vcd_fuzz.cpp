// libFuzzer target: any bytes as a VCD dump, read with the wires rx and tx.
// The bytes come in time order, within a trace's times.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysers/vcd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (in == nullptr) return 0;
    monitor::Micros last = 0;
    analysers::VcdReadReport report;
    std::string error;
    const bool ok = analysers::ReadVcd(
        in, analysers::VcdReadOptions{},
        [&last](monitor::Direction, monitor::Micros t, std::uint8_t, monitor::WireMark) {
            if (t < last || t > monitor::MaxTraceTime) std::abort();
            last = t;
        },
        report, error);
    std::fclose(in);
    if (!ok && error.empty()) std::abort(); // a refusal says why
    return 0;
}
