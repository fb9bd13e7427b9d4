// The words of a script line as the parser reads them: numbers, bytes,
// times with their units, comparisons. A word that is not what its place
// asks for throws a LineError with the reason, which the parser turns into
// "SCRIPT:LINE: reason".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/types.h"
#include "bench/script.h"

namespace zeph::bench::script_words {

using Tokens = std::vector<std::string>;

struct LineError {
    std::string reason;
};

// The largest count or time in milliseconds a line takes.
inline constexpr std::int64_t MaxCount = 2147483647;

// The words of a line, split at blanks; a word in double quotes ("a  b.lcd")
// keeps its blanks, and its quotes.
Tokens Split(const std::string& line);
// A word as a message shows it: quoted, what a terminal would act on escaped.
std::string Quoted(const std::string& s);
// Decimal, with an optional sign; false on anything else or beyond 18 digits.
bool ParseDecimal(const std::string& s, std::int64_t& value);
// A decimal number in min..max; what names it in the message.
std::int64_t Number(const std::string& s, std::int64_t min, std::int64_t max, const char* what);
// Two hexadecimal digits.
u8 Byte(const std::string& s);
// The words from `from` on, each a byte.
std::vector<u8> Bytes(const Tokens& t, std::size_t from);
// The words from `from` on, joined by one blank.
std::string Join(const Tokens& t, std::size_t from);
// The words from..end as a file's name: one word in double quotes is the
// name between them, blanks and all; more words are joined by one blank.
std::string PathWords(const Tokens& t, std::size_t from, std::size_t end);
// The line's first word takes min..max arguments.
void Arguments(const Tokens& t, std::size_t min, std::size_t max);
// A time with its unit ("200ms", "1.5s", "2m") in whole milliseconds of
// virtual time, least..MaxCount.
std::int64_t Milliseconds(const std::string& s, std::int64_t least = 1);
// A count of passes where a time could stand too; a word that is neither
// says both.
std::int64_t Passes(const std::string& s, const char* what);
// =, ==, !=, <, >, <=, >=.
Compare Comparison(const std::string& word);
// A time in a trace, in microseconds: milliseconds with up to three
// decimals, as the trace writes them, or a time with its unit ("1.5s").
std::int64_t TraceTimeUs(const std::string& s);

} // namespace zeph::bench::script_words
