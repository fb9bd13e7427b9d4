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

std::string MarkedHex(std::span<const std::uint8_t> bytes, std::span<const ByteMark> marks) {
    if (marks.empty()) return HexBytes(bytes.data(), bytes.size());
    std::string s;
    s.reserve(bytes.size() * 3 + marks.size());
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
    for (const WireMark kind : {WireMark::FramingError, WireMark::Break}) {
        std::string places;
        int count = 0;
        for (const ByteMark& m : marks) {
            if (m.mark != kind) continue;
            places += (count++ == 0 ? "" : ", ") + std::to_string(m.at + 1);
        }
        if (count == 0) continue;
        if (!s.empty()) s += "; ";
        s += kind == WireMark::FramingError ? "framing error" : "break";
        s += count == 1 ? " at byte " : "s at bytes ";
        s += places;
    }
    return s;
}

void SpreadMarks(std::span<const ByteMark> marks, std::size_t count, std::vector<WireMark>& each) {
    each.assign(count, WireMark::None);
    for (const ByteMark& m : marks)
        if (m.at < count) each[m.at] = m.mark;
}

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
