// The LCD picture as text, '#' dark and '.' clear: what the bench prints and
// compares, what goldens hold, and what the window records.
#pragma once

#include <string>

#include "base/types.h"
#include "lcd/frame_view.h"

namespace zeph::hosting {

// 64 lines of 114 characters, each ending in a line feed: '#' dark, '.' clear.
// A golden may also hold '?', a pixel it does not compare; ignored (a frame
// buffer's worth of bits, or nullptr for none) says which pixels are '?'.
inline constexpr char IgnoredPixel = '?';
std::string LcdText(const u8* frame, const u8* ignored = nullptr);
// The same picture written in place: LcdTextSize characters from out on.
inline constexpr std::size_t LcdTextSize = (LcdWidth + 1) * LcdHeight;
void WriteLcdText(const u8* frame, char* out);
// The longest picture read in this form: every line with a two-character
// line end. A reader reads no more of a file than this.
inline constexpr std::size_t MaxLcdTextBytes = std::size_t{LcdHeight} * (LcdWidth + 2);
std::string LongerThanLcdText(); // "longer than a picture (64 lines of 114 characters)"

// Reads a picture in the LcdText form (a last line without line feed and CR LF
// line ends are accepted). On failure returns false with the reason in error.
// With ignored, '?' pixels are taken too: clear in frame, set in ignored.
bool ParseLcdText(const std::string& text, u8* frame, std::string& error, u8* ignored = nullptr);

struct PixelPosition {
    int x;
    int y;
};
// The first pixel, row by row from the top, where the two pictures differ;
// false when they are the same.
bool FirstDifference(const u8* expected, const u8* found, PixelPosition& at);

} // namespace zeph::hosting
