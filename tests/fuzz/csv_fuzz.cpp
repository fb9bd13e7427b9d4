// libFuzzer target: any bytes as a line, decoded by the link monitor and
// written as CSV. Every row is one record of RFC 4180: eight fields, quotes
// balanced and doubled inside, ending in CR LF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysers/csv.h"
#include "monitor/decoder.h"

namespace {

void Check(const std::string& row) {
    if (row.size() < 2 || row.compare(row.size() - 2, 2, "\r\n") != 0) std::abort();
    std::size_t fields = 1;
    bool quoted = false;
    for (std::size_t i = 0; i + 2 < row.size(); ++i) {
        const char c = row[i];
        if (quoted) {
            if (c == '"' && i + 3 < row.size() && row[i + 1] == '"') {
                ++i;
            } else if (c == '"') {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            ++fields;
        } else if (c == '\r' || c == '\n') {
            std::abort(); // a line end outside quotes splits the row
        }
    }
    if (quoted || fields != 8) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    monitor::Decoder decoder;
    std::vector<monitor::Record> records;
    // The first byte's bits pick each chunk's wire; chunks of eight bytes a
    // millisecond apart, with now and then a pause past the gap.
    const std::uint8_t wires = size > 0 ? data[0] : 0;
    monitor::Micros time = 0;
    for (std::size_t at = 1, chunk = 0; at < size; at += 8, ++chunk) {
        const std::size_t n = size - at < 8 ? size - at : 8;
        time += (data[at] & 0xF0) == 0xF0 ? 300'000 : 1'000;
        const auto d = (wires >> (chunk % 8)) & 1 ? monitor::Direction::Tx : monitor::Direction::Rx;
        decoder.Feed(d, time, data + at, n, records);
    }
    decoder.Finish(records);
    Check(analysers::CsvHeading());
    for (const monitor::Record& r : records)
        Check(analysers::CsvLine(r));
    return 0;
}
