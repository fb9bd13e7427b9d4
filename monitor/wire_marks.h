// A record's wire marks as text. In a trace and wherever a record's bytes
// are shown, a byte read with a framing error is followed by '!' and a break
// by '_' (the line held low): "82 E5 05! 32", "00_". The meaning says it in
// words: "framing error at byte 3", "break at byte 1".
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/record.h"

namespace monitor {

// '!' for a framing error, '_' for a break, 0 for none.
char MarkSign(WireMark m);
// "framing error", "break", "" for none.
std::string_view MarkName(WireMark m);
// The bytes as hex, each marked one followed by its sign.
std::string MarkedHex(std::span<const std::uint8_t> bytes, std::span<const ByteMark> marks);
inline std::string MarkedHex(const Record& r) {
    return MarkedHex(r.bytes, r.marks);
}
// "framing error at byte 3", "framing errors at bytes 3, 7; break at byte 9"
// (places counted from 1); empty without marks.
std::string MarksText(std::span<const ByteMark> marks);
// The marks MarksText said of a record of `count` bytes, in order of place;
// false, with marks empty, for any other text (a comment of someone else's).
bool ParseMarksText(std::string_view text, std::size_t count, ByteMarks& marks);
// The mark of each of `count` bytes, None where marks names none.
void SpreadMarks(std::span<const ByteMark> marks, std::size_t count, std::vector<WireMark>& each);
// One byte of exactly two hex digits of either case with or without a sign
// after them; false for anything else.
bool ParseMarkedByte(std::string_view word, std::uint8_t& value, WireMark& mark);

} // namespace monitor
