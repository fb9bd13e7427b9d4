// Bytes as text: two upper-case hex digits a byte, single spaces between
// ("82 E5 05"). Traces, the monitor's table, the bench's scripts and its
// printed values all write bytes so, and read them back in either case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace monitor {

std::string HexBytes(const std::uint8_t* bytes, std::size_t count);
inline std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
    return HexBytes(bytes.data(), bytes.size());
}

// One byte from exactly two hex digits of either case; false for anything
// else.
bool ParseHexByte(std::string_view word, std::uint8_t& value);

} // namespace monitor
