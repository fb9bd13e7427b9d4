// Reads a trace file into the monitor's records as every program that
// replays one does (monitor::ReadTraceFile) and says what it read: records,
// bytes and a sum of each record's time, direction, line, length and end
// bytes, so that two builds can be seen to read the same at little cost.
// benchmarks/line-speed.sh times it against cat.
// usage: trace-read FILE
#include <cstdint>
#include <cstdio>
#include <string>

#include "monitor/trace_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: trace-read FILE\n", stderr);
        return 2;
    }
    monitor::TraceFileLines lines;
    std::string warning, error;
    if (!monitor::ReadTraceFile(argv[1], argv[1], lines, warning, error)) {
        std::fprintf(stderr, "trace-read: %s\n", error.c_str());
        return 2;
    }
    std::uint64_t sum = 0;
    for (const monitor::TraceFileLine l : lines) {
        sum = sum * 31 + static_cast<std::uint64_t>(l.time) + static_cast<std::uint64_t>(l.direction) +
              static_cast<std::uint64_t>(l.line) + l.bytes.size() + l.bytes.front() * 7u +
              l.bytes.back() * 5u;
    }
    std::printf("%zu records, %zu bytes, sum %016llx\n", lines.Size(), lines.ByteCount(),
                static_cast<unsigned long long>(sum));
    return 0;
}
