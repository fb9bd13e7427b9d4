#include "monitor/trace_file.h"

#include "cli/bounded_read.h"
#include "cli/message_text.h"

namespace monitor {

bool ParseTraceText(std::string_view text, const std::string& name, std::vector<TraceFileLine>& lines,
                    std::string& warning, std::string& error) {
    lines.clear();
    warning.clear();
    const std::string shown = zeph::cli::ShownPath(name);
    int number = 0;
    Micros last = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (end == std::string_view::npos) {
            if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
                warning = shown + ":" + std::to_string(number) +
                          ": the last line has no line end (a recording cut short?); left out";
            }
            break;
        }
        TraceFileLine read;
        std::string reason;
        switch (ParseTraceLine(line, read.entry, reason)) {
        case TraceLineType::Skip: continue;
        case TraceLineType::Bad: error = shown + ":" + std::to_string(number) + ": " + reason; return false;
        case TraceLineType::Record: break;
        }
        if (!lines.empty() && read.entry.time < last) {
            error = shown + ":" + std::to_string(number) + ": time " + TraceTime(read.entry.time) +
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
                   std::string& warning, std::string& error) {
    std::string text;
    std::string reason;
    if (!zeph::cli::ReadFileAtMost(path, MaxTraceBytes, zeph::cli::LongerThanMb(MaxTraceBytes, "a trace"),
                                   text, reason)) {
        error = "cannot read the trace " + zeph::cli::ShownPath(name) + ": " + reason;
        return false;
    }
    return ParseTraceText(text, name, lines, warning, error);
}

} // namespace monitor
