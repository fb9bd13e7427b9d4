#include "monitor/trace_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace monitor {
namespace {

std::string TooLong(const std::string& name) {
    return "cannot read the trace " + name + ": longer than " + std::to_string(MaxTraceBytes >> 20) +
           " MB, the most a trace may hold";
}

} // namespace

bool ParseTraceText(std::string_view text, const std::string& name, std::vector<TraceFileLine>& lines,
                    std::string& error) {
    lines.clear();
    int number = 0;
    Micros last = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        TraceFileLine read;
        std::string reason;
        switch (ParseTraceLine(line, read.entry, reason)) {
        case TraceLineType::Skip: continue;
        case TraceLineType::Bad: error = name + ":" + std::to_string(number) + ": " + reason; return false;
        case TraceLineType::Record: break;
        }
        if (!lines.empty() && read.entry.time < last) {
            error = name + ":" + std::to_string(number) + ": time " + TraceTime(read.entry.time) +
                    " goes back before " + TraceTime(last) + " of line " + std::to_string(lines.back().line);
            return false;
        }
        last = read.entry.time;
        read.line = number;
        lines.push_back(std::move(read));
    }
    return true;
}

bool ReadTraceFile(const std::string& path, const std::string& name, std::vector<TraceFileLine>& lines,
                   std::string& error) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        error = "cannot read the trace " + name + ": " + std::strerror(errno);
        return false;
    }
    // A file known to be too long is refused before any of it is read.
    struct stat info {};
    if (fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uintmax_t>(info.st_size) > MaxTraceBytes) {
        error = TooLong(name);
        return false;
    }
    std::string text;
    char buffer[1 << 16];
    // One byte past the limit at most, so that a device without an end
    // (/dev/zero) is refused instead of filling memory.
    for (std::size_t n; text.size() <= MaxTraceBytes &&
                        (n = std::fread(buffer, 1, std::min(sizeof buffer, MaxTraceBytes + 1 - text.size()),
                                        file.get())) > 0;)
        text.append(buffer, n);
    if (std::ferror(file.get())) {
        // A folder opens but does not read.
        error = "cannot read the trace " + name + ": " + std::strerror(errno);
        return false;
    }
    if (text.size() > MaxTraceBytes) {
        error = TooLong(name);
        return false;
    }
    return ParseTraceText(text, name, lines, error);
}

} // namespace monitor
