// The rose layout's card, turned by table trigonometry. Every pixel of
// columns 16..80, rows 1..63 is rewritten from the card.
#include "displays/rose.h"

#include <array>

#include "displays/angles.h"
#include "lcd/framebuffer.h"
#include "lcd/shapes.h"

namespace zeph {
namespace {

constexpr i32 RoseLeft = 16;
constexpr i32 RoseRight = 80;
constexpr i32 RoseCentreX = 47;
constexpr i32 RoseCentreY = 32;
// The divisor 250 against the table's 255 shows the card about 2 % smaller.
constexpr i32 RoseDivisor = 250;

// A numerator of the turn, j * C + i * S or i * C - j * S, stays within
// +-16575 over the window (|j| <= 33, |i| <= 32, |C|, |S| <= 255).
constexpr i32 RoseReach = 33 * 255 + 32 * 255;

// The card coordinate of every numerator n: n / 250 + 31 with the quotient
// truncated toward zero, or 64, the clear border of RoseCells, off the card.
// A table lookup in place of two divisions per pixel.
constexpr std::array<u8, 2 * RoseReach + 1> RoseCoordinates = [] {
    std::array<u8, 2 * RoseReach + 1> table{};
    for (i32 n = -RoseReach; n <= RoseReach; ++n) {
        const i32 q = n / RoseDivisor + 31;
        table[static_cast<u32>(n + RoseReach)] = static_cast<u8>(q >= 0 && q <= 63 ? q : 64);
    }
    return table;
}();

} // namespace

// Column by column, one band byte at a time: the numerators of the turn grow
// by the sine and the cosine from one row to the next, and the eight pixels of
// a band are written together. Row 0 keeps what it had.
void DrawRose(i32 a) {
    const i32 angle = WrapDegrees(a);
    const i32 c = TableCos(angle);
    const i32 s = TableSin(angle);
    for (i32 x = RoseLeft; x <= RoseRight; ++x) {
        const i32 j = x - RoseCentreX;
        // At row 0, offset by RoseReach to index the table.
        i32 nx = j * c - RoseCentreY * s + RoseReach;
        i32 ny = -RoseCentreY * c - j * s + RoseReach;
        u8* cell = FrameBuffer + x;
        for (u32 band = 0; band < LcdHeight / 8; ++band, cell += LcdWidth) {
            u32 bits = 0;
#pragma GCC unroll 8
            for (u32 bit = 0; bit < 8; ++bit, nx += s, ny += c)
                bits |= u32{RoseCells[RoseCoordinates[static_cast<u32>(ny)] * RoseCellsStride +
                                      RoseCoordinates[static_cast<u32>(nx)]]}
                        << bit;
            *cell = band == 0 ? static_cast<u8>((*cell & 1u) | (bits & 0xFEu)) : static_cast<u8>(bits);
        }
    }
}

} // namespace zeph
