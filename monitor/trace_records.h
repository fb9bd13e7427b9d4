// A trace read back as the monitor's records: each line's bytes go through
// the decoder at the line's time, so that every record comes back as it was
// decoded when the trace was written, with its time, kind and verdict.
#pragma once

#include <string>
#include <vector>

#include "monitor/record.h"
#include "monitor/trace_file.h"

namespace monitor {

// The records of the lines, in time order.
std::vector<Record> DecodeTrace(const TraceFileLines& lines);

// Reads the trace file at path and decodes it; false with the reason
// (naming the file and the line) when it cannot be read. warning is empty,
// or says which cut last line was left out.
bool ReadTraceRecords(const std::string& path, const std::string& name, std::vector<Record>& records,
                      std::string& warning, std::string& error);

} // namespace monitor
