#include "monitor/hex_text.h"

namespace monitor {
namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::string HexBytes(const std::uint8_t* bytes, std::size_t count) {
    std::string s;
    s.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) s += ' ';
        s += HexDigits[bytes[i] >> 4];
        s += HexDigits[bytes[i] & 15];
    }
    return s;
}

bool ParseHexByte(std::string_view word, std::uint8_t& value) {
    const int high = word.size() == 2 ? HexValue(word[0]) : -1;
    const int low = word.size() == 2 ? HexValue(word[1]) : -1;
    if (high < 0 || low < 0) return false;
    value = static_cast<std::uint8_t>(high * 16 + low);
    return true;
}

} // namespace monitor
