// Bytes as text: two upper-case hex digits a byte, single spaces between
// ("82 E5 05"). Traces, the monitor's table, the bench's scripts and its
// printed values all write bytes so, and read them back in either case.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace monitor {

std::string HexBytes(const std::uint8_t* bytes, std::size_t count);
// The same added to s.
void AddHexBytes(std::string& s, const std::uint8_t* bytes, std::size_t count);
inline std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
    return HexBytes(bytes.data(), bytes.size());
}

// What each character is worth as a hex digit of either case, or -1: a
// table, since traces are read a digit at a time by the million.
inline constexpr std::array<std::int8_t, 256> HexDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 10; ++i)
        values['0' + i] = static_cast<std::int8_t>(i);
    for (int i = 0; i < 6; ++i) {
        values['A' + i] = static_cast<std::int8_t>(10 + i);
        values['a' + i] = static_cast<std::int8_t>(10 + i);
    }
    return values;
}();

// One byte from exactly two hex digits of either case; false for anything
// else.
inline bool ParseHexByte(std::string_view word, std::uint8_t& value) {
    if (word.size() != 2) return false;
    const int high = HexDigitValues[static_cast<unsigned char>(word[0])];
    const int low = HexDigitValues[static_cast<unsigned char>(word[1])];
    if ((high | low) < 0) return false;
    value = static_cast<std::uint8_t>(high * 16 + low);
    return true;
}

} // namespace monitor
