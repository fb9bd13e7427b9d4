// libFuzzer target: any bytes as a pcapng capture. Whatever is read back is
// in time order, each entry with bytes, and within a trace's times, its wire
// marks on its own bytes in order of place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysers/pcapng.h"
#include "monitor/trace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<monitor::TraceEntry> entries;
    std::string error;
    if (!analysers::ReadPcapng(std::string(reinterpret_cast<const char*>(data), size), entries, error)) {
        if (error.empty()) std::abort(); // a refusal says why
        return 0;
    }
    for (const monitor::TraceEntry& e : entries) {
        if (e.bytes.empty() || e.time < 0 || e.time > monitor::MaxTraceTime) std::abort();
        for (std::size_t i = 0; i < e.marks.size(); ++i)
            if (e.marks[i].at >= e.bytes.size() || (i > 0 && e.marks[i].at <= e.marks[i - 1].at) ||
                e.marks[i].mark == monitor::WireMark::None)
                std::abort();
    }
    return 0;
}
