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

// The answer to the lcd request, its line feed too, in the very bytes
// WriteAnswer would write of {"id": id, "ok": true, "lcd": [64 rows]}: a
// row's '#' and '.' need no escaping, so only the id goes through JSON.
std::string LcdAnswer(const Json& id, const u8* frame);
// Writes text whole to fd, retrying an interrupted write; false when it
// could not.
bool WriteLine(int fd, const std::string& text);

// Writes the answer and a line feed to fd, retrying an interrupted write;
// bytes that are not UTF-8 (a script word, a file name) become U+FFFD.
// False when it could not be written whole.
bool WriteAnswer(int fd, const Json& answer);

} // namespace zeph::bench
