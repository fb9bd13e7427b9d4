// Spans of time as people write them on a command line, in a script or in a
// scenario: a number and its unit ("200ms", "1.5s", "5m", minutes), or a
// plain number, read in the unit that place has always taken (the bench's
// --timeout in seconds, its --pass-period in milliseconds), so that what
// was written before still means what it meant.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zeph::cli {

enum class TimeUnit { Milliseconds, Seconds };

// The unit's symbol ("ms", "s") and name in the plural ("milliseconds").
const char* TimeUnitSymbol(TimeUnit unit);
const char* TimeUnitName(TimeUnit unit);

// True when text is a number followed by one of the units: a time, where a
// plain number means something else (the bench's "wait 3" waits passes).
bool HasTimeUnit(std::string_view text);

// Reads text as a span of time in microseconds: decimal digits with at most
// one point, then "ms", "s", "m" or no unit (then `plain`). False for
// anything else, for a sign, and for a time finer than a microsecond or
// longer than a thousand years.
bool ReadMicros(std::string_view text, TimeUnit plain, std::int64_t& micros);

// A time in whole units of `plain`, within lo..hi of them. On a fault the
// result is false, `out` keeps what it held and `must` says what the value
// must be ("must be a time: seconds, or a number with its unit (90s, 5m,
// 200ms)", "must be 1..1000 ms", "must be whole seconds"), for a message of
// the form "NAME VALUE: MUST", as cli/options.h reads its values.
bool ReadTime(std::string_view text, TimeUnit plain, std::int64_t lo, std::int64_t hi, std::int64_t& out,
              std::string& must);

// "a time: seconds, or a number with its unit (90s, 5m, 200ms)": what a time
// written where `plain` is the unit must be.
std::string TimeForms(TimeUnit plain);

} // namespace zeph::cli
