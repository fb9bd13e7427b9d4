// A small PNG writer for the LCD picture: 8-bit RGB, no filtering, the image
// data in stored (uncompressed) deflate blocks.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"

namespace zeph::hosting {

u32 Crc32(const u8* data, std::size_t count, u32 crc = 0);
u32 Adler32(const u8* data, std::size_t count);

// rgb holds width * height pixels of three bytes each, row by row.
std::vector<u8> EncodePng(const std::vector<u8>& rgb, u32 width, u32 height);

inline constexpr u32 LcdPictureWidth = 228;
inline constexpr u32 LcdPictureHeight = 128;

// A picture of LcdWidth x LcdHeight colours (0xRRGGBB, row by row) at the
// window's size: LcdPictureWidth x LcdPictureHeight, each pixel a 2 x 2 block.
std::vector<u8> DoubledRgb(const u32* colours);

// The colour of a golden's '?' pixels, which are not compared: a third
// colour beside the two of the screen.
inline constexpr u32 LcdIgnoredRgb = 0xE0A020;

// The presented LCD picture as the window shows it: dark pixels LcdDarkRgb
// and clear ones LcdClearRgb, doubled; pixels set in ignored LcdIgnoredRgb.
std::vector<u8> LcdPictureRgb(const u8* frame, const u8* ignored = nullptr);

// Writes bytes to path whole or not at all: under a name of its own beside
// it first, then renamed over it, so that a full disk leaves no half-written
// file that looks ready (a golden, a picture to review). On failure returns
// false with the reason, and path is as it was.
bool WriteFile(const std::string& path, const std::vector<u8>& bytes, std::string& reason);

} // namespace zeph::hosting
