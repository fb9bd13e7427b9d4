// Text from outside (a script's word, a path, an argument) as it may appear
// in a message on the terminal: every byte that is not printable ASCII is
// written as \xHH (ESC as \x1b, NUL as \x00) and a backslash as \\, so that
// no escape sequence reaches the terminal and nothing cuts the message short;
// a text longer than `most` bytes is cut there, with a note of its length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zeph::cli {

inline constexpr std::size_t MaxShownBytes = 80;

std::string Shown(std::string_view text, std::size_t most = MaxShownBytes);

// A file's name is shown whole up to the system's limit on a path (a longer
// word names no file), so that a message always says which file it means,
// however deep the folder.
inline constexpr std::size_t MaxShownPathBytes = 4096;

inline std::string ShownPath(std::string_view path) {
    return Shown(path, MaxShownPathBytes);
}

} // namespace zeph::cli
