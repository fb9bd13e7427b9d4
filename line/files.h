// The files zeph-line converts between, told by their extension, read into
// trace entries (time, direction, bytes) whatever their format.
#pragma once

#include <functional>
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

// The same records handed to take one by one, holding as little of the
// file as its format lets: a pcapng capture a block at a time, whatever its
// length; a trace and a VCD dump read whole first. False, with error, as
// ReadLineFile; take may have had some of them then.
bool ForEachRecord(const std::string& path, const analysers::VcdReadOptions& vcd,
                   const std::function<void(const monitor::TraceFileLine&)>& take, std::string& error);

} // namespace line
