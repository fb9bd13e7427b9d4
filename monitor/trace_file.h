// A whole trace file read back, for the tools that replay one: every record
// line in order with its line number. A line that is not a record, times
// that go backwards and a file that cannot be read are errors that name the
// file and the line ("trace.txt:12: bad hex byte '8G'"); the file's name and
// its words are shown escaped, so that a trace cannot drive the terminal.
// A last line without its line end is what a recording cut short by a full
// disk or a kill leaves: it is left out, whatever it holds, with a warning.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/trace.h"

namespace monitor {

struct TraceFileLine {
    TraceEntry entry;
    int line = 0; // 1-based, in the file
};

// Parses the text of a trace; name is how messages call it. warning is
// empty, or says which cut last line was left out.
bool ParseTraceText(std::string_view text, const std::string& name, std::vector<TraceFileLine>& lines,
                    std::string& warning, std::string& error);
// The longest trace read: a trace of the line at its full rate, meanings
// and all, takes about 73 MB an hour, so this holds some fourteen hours. A
// longer file, or a device without an end, is an error.
inline constexpr std::size_t MaxTraceBytes = std::size_t{1} << 30;

// Reads and parses the regular file at path; name is how messages call it.
bool ReadTraceFile(const std::string& path, const std::string& name, std::vector<TraceFileLine>& lines,
                   std::string& warning, std::string& error);

} // namespace monitor
