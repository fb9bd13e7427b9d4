/*
 * Writes bytes as spaced hex by growing the string once and filling it in place.
 */
#include "monitor/hex_text.h"

namespace monitor {
namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

} // namespace

std::string HexBytes(const std::uint8_t* bytes, std::size_t count) {
    std::string s;
    AddHexBytes(s, bytes, count);
    return s;
}

void AddHexBytes(std::string& s, const std::uint8_t* bytes, std::size_t count) {
    // With no bytes the size sum below would fall one short of the old text.
    if (count == 0) return;
    const std::size_t from = s.size();
    // Two digits a byte and a space between neighbours: 3 bytes take 8 characters.
    s.resize(from + count * 3 - 1);
    char* p = s.data() + from;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) *p++ = ' ';
        *p++ = HexDigits[bytes[i] >> 4];
        *p++ = HexDigits[bytes[i] & 15];
    }
}

} // namespace monitor
