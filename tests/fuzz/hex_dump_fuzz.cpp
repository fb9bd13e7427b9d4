// libFuzzer target: any text as a hex dump, line by line, as zeph-line
// decode reads it. The bytes' times never go back and stay within a trace.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysers/hex_dump.h"
#include "monitor/trace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    analysers::HexDumpReader reader;
    monitor::Bytes bytes;
    monitor::Micros last = 0;
    std::string error;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        monitor::Micros time = 0;
        bytes.clear();
        if (!reader.Line(line, time, bytes, error)) {
            if (error.empty()) std::abort(); // a refusal says why
            return 0;
        }
        if (!bytes.empty() && (time < last || time > monitor::MaxTraceTime)) std::abort();
        if (!bytes.empty()) last = time;
    }
    return 0;
}
