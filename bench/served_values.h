// What the served benches (--serve and --mcp) write alike: the
// instrument's values, records and failures as JSON, and an answer line
// written whole. Their request lines are read by serve_request.h.
#pragma once

#include <string>

#include "bench/script_outcome.h"
#include "bench/serve_request.h"
#include "monitor/record.h"
#include "unit/state_table.h"

namespace zeph::bench {

// A variable's value: a number, a list of numbers, or a page's name.
Json StateValue(const StateVariable& v);
// A record of the line, decoded.
Json FrameRecord(const monitor::Record& r);
// A failed check, with how a differing screen differs.
Json FailureRecord(const Failure& f);

// Writes the answer and a line feed to fd, retrying an interrupted write;
// bytes that are not UTF-8 (a script word, a file name) become U+FFFD.
// False when it could not be written whole.
bool WriteAnswer(int fd, const Json& answer);

} // namespace zeph::bench
