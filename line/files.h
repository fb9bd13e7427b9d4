// The files zeph-line converts between, told by their extension, read into
// trace entries (time, direction, bytes) whatever their format.
#pragma once

#include <string>
#include <vector>

#include "analysers/vcd.h"
#include "monitor/trace_file.h"

namespace line {

enum class Format { Trace, Pcapng, Vcd, Csv, Unknown };

Format FormatOf(const std::string& path);

// Reads the file at path (a trace, a pcapng capture or a VCD dump) into
// lines, in time order. False with error (one line, naming the file) when
// it cannot.
bool ReadLineFile(const std::string& path, const analysers::VcdReadOptions& vcd,
                  monitor::TraceFileLines& lines, std::string& error);

} // namespace line
