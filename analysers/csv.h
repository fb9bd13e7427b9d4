// Records as CSV (RFC 4180: fields with a comma, a quote or a line end are
// quoted, quotes doubled), for spreadsheets: the same columns as a trace's
// line, each on its own.
#pragma once

#include <string>

#include "monitor/record.h"

namespace analysers {

// The heading line, with its line end.
std::string CsvHeading();
// One record, with its line end.
std::string CsvLine(const monitor::Record& r);

} // namespace analysers
