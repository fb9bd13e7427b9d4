// The rotating compass card of the rose layout.
#pragma once

#include <array>

#include "base/types.h"

namespace zeph {

// 64 x 64 card, 8 bands of 64 bytes: pixel (px, py) is bit py mod 8 of byte
// (py / 8) * 64 + px.
extern const std::array<u8, 512> RoseBitmap;

// The card's place on the screen: columns 16..80, rows 1..63, turned about
// (47, 32), its card coordinates the numerators of the turn divided by 250.
inline constexpr i32 RoseCentreX = 47;
inline constexpr i32 RoseCentreY = 32;
inline constexpr i32 RoseDivisor = 250;

// The card one byte (0 or 1) a pixel for the turn, pixel (px, py) at
// RoseCells[(py + 2) * 67 + px + 2], with two clear rows and columns before
// it and one after: index 0 stands for any coordinate below -1, 1 for -1 and
// 66 for any above 63. RoseCellsOpposite holds the card turned half round
// (px, py to 62 - px, 62 - py) the same way, so that one look-up of the
// card coordinates of a screen point serves the point opposite it about the
// centre as well.
inline constexpr u32 RoseCellsStride = 67;
inline constexpr u32 RoseCellsSize = RoseCellsStride * RoseCellsStride;
extern const std::array<u8, RoseCellsSize> RoseCells;
extern const std::array<u8, RoseCellsSize> RoseCellsOpposite;

// The rows a column of the rose can show the card in, at any angle: for the
// column RoseCentreX + j (j = 0..33) and the one opposite it, up to two runs
// of rows, lower run first, each from its last (largest) row to its first.
struct RoseRowRuns {
    u8 count;
    u8 last[2];
    u8 first[2];
};
inline constexpr i32 RoseHalfColumns = 34;
extern const std::array<RoseRowRuns, RoseHalfColumns> RoseShownRows;

// The card turned by a table angle (any value; taken modulo 360) into
// columns 16..80, rows 1..63.
void DrawRose(i32 a);

} // namespace zeph
