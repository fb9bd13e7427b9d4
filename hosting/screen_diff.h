// How a presented picture differs from its golden: a count, the box around
// the differing pixels, a marked text picture of that box, and a difference
// image. "Expected" is the golden, "actual" the picture on the screen.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"

namespace zeph::hosting {

struct ScreenDifference {
    int count = 0; // pixels that differ
    // The inclusive box around them (LCD columns and rows); only when count > 0.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Pixels set in ignored (a golden's '?' pixels; nullptr for none) are not compared.
ScreenDifference CompareScreens(const u8* expected, const u8* actual, const u8* ignored = nullptr);

// Marks of the marked picture, one character a pixel.
inline constexpr char MarkBoth = '#';    // dark in both
inline constexpr char MarkNeither = '.'; // clear in both
inline constexpr char MarkExtra = '+';   // dark only on the screen
inline constexpr char MarkMissing = '-'; // dark only in the golden
inline constexpr char MarkIgnored = '?'; // not compared

// The box of d as text: column numbers above it (one digit a line, read
// downwards), each row led by its number; every line ends in a line feed.
std::string MarkedDifference(const u8* expected, const u8* actual, const ScreenDifference& d,
                             const u8* ignored = nullptr);

// Colours of the difference image, as 0xRRGGBB: the pixels that differ stand
// out, the rest of the picture is dimmed; pixels not compared are
// LcdIgnoredRgb, as in the golden's own picture.
inline constexpr u32 DiffExtraRgb = 0xE00000;   // dark only on the screen
inline constexpr u32 DiffMissingRgb = 0x0060FF; // dark only in the golden
inline constexpr u32 DiffDarkRgb = 0x909090;    // dark in both
inline constexpr u32 DiffClearRgb = 0xE8E8E8;   // clear in both

// The difference image, LcdPictureWidth x LcdPictureHeight RGB like the
// picture itself (each LCD pixel a 2 x 2 block).
std::vector<u8> DifferenceRgb(const u8* expected, const u8* actual, const u8* ignored = nullptr);

} // namespace zeph::hosting
