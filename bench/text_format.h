// The texts the bench prints: the LCD picture as '#' and '.', state variables
// as Name=value, bytes as upper-case hex (monitor/hex_text.h). expect compares
// against the same texts.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"
#include "lcd/framebuffer.h"
#include "unit/state_table.h"

namespace zeph::bench {

// 64 lines of 114 characters, each ending in a line feed: '#' dark, '.' clear.
std::string LcdText(const u8* frame);
// The same picture written in place: LcdTextSize characters from out on.
inline constexpr std::size_t LcdTextSize = (LcdWidth + 1) * LcdHeight;
void WriteLcdText(const u8* frame, char* out);

// Reads a picture in the LcdText form (a last line without line feed and CR LF
// line ends are accepted). On failure returns false with the reason in error.
bool ParseLcdText(const std::string& text, u8* frame, std::string& error);

struct PixelPosition {
    int x;
    int y;
};
// The first pixel, row by row from the top, where the two pictures differ;
// false when they are the same.
bool FirstDifference(const u8* expected, const u8* found, PixelPosition& at);

// The value alone: decimal numbers, page names, or hex bytes for byte arrays.
std::string ValueText(const StateVariable& variable);
// "Name=value".
std::string VariableText(const StateVariable& variable);
// Every variable that print state lists, one "Name=value" line each.
std::string StateText();

} // namespace zeph::bench
