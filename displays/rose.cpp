// The rose layout's card, turned by table trigonometry. Every pixel of
// columns 16..80, rows 1..63 is rewritten from the card.
#include "displays/rose.h"

#include <array>
#include <cstdint>

#include "displays/angles.h"
#include "lcd/framebuffer.h"
#include "lcd/shapes.h"

namespace zeph {
namespace {

using u64 = std::uint64_t;

// A numerator of the turn, j * C + i * S or i * C - j * S, stays within
// +-16575 over the window (|j| <= 33, |i| <= 32, |C|, |S| <= 255).
constexpr i32 RoseReach = 33 * 255 + 32 * 255;

// The card coordinate of every numerator n, n / 250 + 31 with the quotient
// truncated toward zero, as its index in RoseCells (the coordinate + 2, held
// at 0 below -1 and at 66 above 63). A table lookup in place of two
// divisions per pixel.
constexpr std::array<u8, 2 * RoseReach + 1> RoseCoordinates = [] {
    std::array<u8, 2 * RoseReach + 1> table{};
    for (i32 n = -RoseReach; n <= RoseReach; ++n) {
        const i32 q = n / RoseDivisor + 31;
        table[static_cast<u32>(n + RoseReach)] = static_cast<u8>((q < -2 ? -2 : (q > 64 ? 64 : q)) + 2);
    }
    return table;
}();

// Bit k to bit 63 - k.
u64 Reversed(u64 v) {
    v = ((v >> 1) & 0x5555555555555555ull) | ((v & 0x5555555555555555ull) << 1);
    v = ((v >> 2) & 0x3333333333333333ull) | ((v & 0x3333333333333333ull) << 2);
    v = ((v >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((v & 0x0F0F0F0F0F0F0F0Full) << 4);
    return __builtin_bswap64(v);
}

// Rows 1..63 of column x from bits 1..63 of rows; row 0 keeps what it had.
void PutColumn(i32 x, u64 rows) {
    u8* cell = FrameBuffer + x;
    cell[0] = static_cast<u8>((cell[0] & 1u) | (rows & 0xFEu));
    for (u32 band = 1; band < LcdHeight / 8; ++band)
        cell[band * LcdWidth] = static_cast<u8>(rows >> (8 * band));
}

} // namespace

// Column by column from the centre rightward, each with the column opposite
// it: the numerators of the turn at screen point (j, i) are those at (-j, -i)
// negated, so one pair of card coordinates gives the pixel of both, one from
// the card and one from the card turned half round. From one row to the next
// the numerators grow by the sine and the cosine; only the rows that can show
// the card at all are looked up, the others are clear. The rows are taken
// from the bottom up, each shifted in below the ones before, so the column
// opposite comes out upside down and is reversed.
void DrawRose(i32 a) {
    const i32 angle = WrapDegrees(a);
    const i32 c = TableCos(angle);
    const i32 s = TableSin(angle);
    for (i32 j = 0; j < RoseHalfColumns; ++j) {
        const RoseRowRuns& runs = RoseShownRows[static_cast<u32>(j)];
        i32 y = LcdHeight - 1; // the next row to take; bit 0 is row y + 1
        i32 nx = j * c + (y - RoseCentreY) * s + RoseReach;
        i32 ny = (y - RoseCentreY) * c - j * s + RoseReach;
        u64 own = 0;
        u64 opposite = 0;
        for (u32 k = 0; k < runs.count; ++k) {
            const i32 skip = y - runs.last[k];
            own <<= skip;
            opposite <<= skip;
            nx -= skip * s;
            ny -= skip * c;
            for (i32 n = runs.last[k] - runs.first[k] + 1; n != 0; --n, nx -= s, ny -= c) {
                const u32 at = RoseCoordinates[static_cast<u32>(ny)] * RoseCellsStride +
                               RoseCoordinates[static_cast<u32>(nx)];
                own = 2 * own + RoseCells[at];
                opposite = 2 * opposite + RoseCellsOpposite[at];
            }
            y = runs.first[k] - 1;
        }
        own <<= y + 1;
        opposite <<= y + 1;
        PutColumn(RoseCentreX + j, own);
        // Bit m of opposite is row 64 - m of the column opposite.
        if (j >= 1 && RoseCentreX - j >= 16) PutColumn(RoseCentreX - j, Reversed(opposite) << 1);
    }
}

} // namespace zeph
