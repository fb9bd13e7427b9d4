#include "monitor/trace_records.h"

#include <algorithm>

#include "monitor/decoder.h"
#include "monitor/wire_marks.h"

namespace monitor {

std::vector<Record> DecodeTrace(const TraceFileLines& lines) {
    Decoder decoder;
    std::vector<Record> records;
    records.reserve(lines.Size());
    std::vector<WireMark> marks; // of a line with marked bytes
    for (const TraceFileLine l : lines) {
        // What the other direction left open closes as it did on the line.
        decoder.Idle(l.time, records);
        if (l.marks.empty()) {
            decoder.Feed(l.direction, l.time, l.bytes.data(), l.bytes.size(), records);
            continue;
        }
        SpreadMarks(l.marks, l.bytes.size(), marks);
        decoder.Feed(l.direction, l.time, l.bytes.data(), l.bytes.size(), records, marks.data());
    }
    decoder.Finish(records);
    // A record closed by the gap comes out after later ones of the other
    // direction.
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.time < b.time; });
    return records;
}

bool ReadTraceRecords(const std::string& path, const std::string& name, std::vector<Record>& records,
                      std::string& warning, std::string& error) {
    TraceFileLines lines;
    if (!ReadTraceFile(path, name, lines, warning, error)) return false;
    records = DecodeTrace(lines);
    return true;
}

} // namespace monitor
