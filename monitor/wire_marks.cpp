/*
 * Converts wire marks between three forms: signs after hex bytes, a sentence that names places,
 * and one mark for each byte. MarksText and ParseMarksText are a pair, the parser taking its words
 * from MarkName, so a change to the wording of one must be made in the other. Places count from 1
 * in the text and from 0 in ByteMark.
 */
#include "monitor/wire_marks.h"

#include "monitor/hex_text.h"

namespace monitor {

char MarkSign(WireMark m) {
    switch (m) {
    case WireMark::FramingError: return '!';
    case WireMark::Break: return '_';
    case WireMark::None: break;
    }
    return 0;
}

std::string_view MarkName(WireMark m) {
    switch (m) {
    case WireMark::FramingError: return "framing error";
    case WireMark::Break: return "break";
    case WireMark::None: break;
    }
    return "";
}

std::string MarkedHex(std::span<const std::uint8_t> bytes, std::span<const ByteMark> marks) {
    if (marks.empty()) return HexBytes(bytes.data(), bytes.size());
    std::string s;
    s.reserve(bytes.size() * 3 + marks.size());
    // One index walks the marks alongside the bytes, so marks must be in rising order of place;
    // one out of order would hold back those after it.
    std::size_t next = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) s += ' ';
        s += HexBytes(&bytes[i], 1);
        if (next < marks.size() && marks[next].at == i) {
            if (const char sign = MarkSign(marks[next].mark); sign != 0) s += sign;
            ++next;
        }
    }
    return s;
}

std::string MarksText(std::span<const ByteMark> marks) {
    std::string s;
    // Kinds are grouped, not places: framing errors at 2 and 6 and a break at 4 give "framing
    // errors at bytes 3, 7; break at byte 5".
    for (const WireMark kind : {WireMark::FramingError, WireMark::Break}) {
        std::string places;
        int count = 0;
        for (const ByteMark& m : marks) {
            if (m.mark != kind) continue;
            places += (count++ == 0 ? "" : ", ") + std::to_string(m.at + 1);
        }
        if (count == 0) continue;
        if (!s.empty()) s += "; ";
        s += MarkName(kind);
        s += count == 1 ? " at byte " : "s at bytes ";
        s += places;
    }
    return s;
}

namespace {

bool Skip(std::string_view& text, std::string_view word) {
    if (text.substr(0, word.size()) != word) return false;
    text.remove_prefix(word.size());
    return true;
}

// A place from 1 to count, in digits without a leading zero.
bool TakePlace(std::string_view& text, std::size_t count, std::size_t& place) {
    std::size_t digits = 0;
    place = 0;
    // Stopping once place exceeds count keeps a long run of digits from growing it further: with a
    // count of 12, "345" stops at 34 and is refused.
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && place <= count) {
        place = place * 10 + static_cast<std::size_t>(text[digits] - '0');
        ++digits;
    }
    if (digits == 0 || text[0] == '0' || place > count) return false;
    text.remove_prefix(digits);
    return true;
}

} // namespace

bool ParseMarksText(std::string_view text, std::size_t count, ByteMarks& marks) {
    marks.clear();
    // Collecting by byte shows up a place named twice and lets the marks come out in order of
    // place, though the text lists them by kind.
    std::vector<WireMark> each(count, WireMark::None);
    // The first pass runs even on empty text, which then fails for want of a kind. Later passes
    // need "; " in front.
    for (bool first = true; first || !text.empty(); first = false) {
        if (!first && !Skip(text, "; ")) return false;
        WireMark kind = WireMark::None;
        for (const WireMark m : {WireMark::FramingError, WireMark::Break})
            if (kind == WireMark::None && Skip(text, MarkName(m))) kind = m;
        const bool many = Skip(text, "s at bytes ");
        if (kind == WireMark::None || (!many && !Skip(text, " at byte "))) return false;
        int places = 0;
        do {
            std::size_t place = 0;
            if (!TakePlace(text, count, place) || each[place - 1] != WireMark::None) return false;
            each[place - 1] = kind;
            ++places;
        } while (many && Skip(text, ", "));
        // MarksText uses the plural only for two places or more, so "breaks at bytes 3" is not its
        // wording.
        if (many && places < 2) return false;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (each[i] != WireMark::None) marks.push_back({static_cast<std::uint32_t>(i), each[i]});
    return true;
}

void SpreadMarks(std::span<const ByteMark> marks, std::size_t count, std::vector<WireMark>& each) {
    // Clears what an earlier call left, so that a caller can use one vector for many lines.
    each.assign(count, WireMark::None);
    for (const ByteMark& m : marks)
        if (m.at < count) each[m.at] = m.mark;
}

// The mark is set before the digits are read, so it counts only when this returns true.
bool ParseMarkedByte(std::string_view word, std::uint8_t& value, WireMark& mark) {
    mark = WireMark::None;
    if (word.size() == 3) {
        if (word[2] == '!') {
            mark = WireMark::FramingError;
        } else if (word[2] == '_') {
            mark = WireMark::Break;
        } else {
            return false;
        }
        word.remove_suffix(1);
    }
    return ParseHexByte(word, value);
}

} // namespace monitor
