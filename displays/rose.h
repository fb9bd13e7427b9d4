// The rotating compass card of the rose layout.
#pragma once

#include <array>

#include "base/types.h"

namespace zeph {

// 64 x 64 card, 8 bands of 64 bytes: pixel (px, py) is bit py mod 8 of byte
// (py / 8) * 64 + px.
extern const std::array<u8, 512> RoseBitmap;
// The same card one byte (0 or 1) per pixel, with a clear 65th row and
// column: pixel (px, py) is RoseCells[py * 65 + px], and coordinate 64 stands
// for any point off the card.
inline constexpr u32 RoseCellsStride = 65;
inline constexpr u32 RoseCellsSize = RoseCellsStride * RoseCellsStride;
extern const std::array<u8, RoseCellsSize> RoseCells;

// The card turned by a table angle (any value; taken modulo 360) into
// columns 16..80, rows 1..63.
void DrawRose(i32 a);

} // namespace zeph
