#include "monitor/hex_text.h"

namespace monitor {
namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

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

} // namespace monitor
