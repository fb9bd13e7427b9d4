#include "lcd/shapes.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace zeph {

namespace {
i32 Abs(i32 v) {
    return v < 0 ? -v : v;
}

// LcdPixel, inlined into the stepping of lines and circles.
inline void Plot(u8 x, u8 y, PixelMode mode) {
    if (x < LcdWidth && y < LcdHeight) LcdMaskByte(FrameBuffer[PixelIndex(x, y)], RowMask[RowShift(y)], mode);
}

// Bits first..last (0..7, first <= last) of a band byte.
u8 BitRun(u32 first, u32 last) {
    return static_cast<u8>((0xFFu << first) & (0xFFu >> (7 - last)));
}

// Applies mode to the bits of mask in bytes begin..end - 1 of one band. The
// mode is chosen once for the run, not once a byte, so that each loop is a
// plain one the compiler can widen to many bytes a step.
void ApplyMask(u8* begin, u8* end, u8 mask, PixelMode mode) {
    switch (mode) {
    case PixelClear: {
        const u8 keep = static_cast<u8>(~mask);
#pragma GCC unroll 4
        for (u8* cell = begin; cell != end; ++cell)
            *cell &= keep;
        break;
    }
    case PixelSet:
#pragma GCC unroll 4
        for (u8* cell = begin; cell != end; ++cell)
            *cell |= mask;
        break;
    case PixelToggle:
#pragma GCC unroll 4
        for (u8* cell = begin; cell != end; ++cell)
            *cell ^= mask;
        break;
    default: break;
    }
}

// Columns x0..x1 - 1 over rows top..bottom, all on the screen: one masked
// operation per column and band instead of one per pixel.
void FillScreenBox(u32 x0, u32 x1, u32 top, u32 bottom, PixelMode mode) {
    const u32 firstBand = top / 8;
    const u32 lastBand = bottom / 8;
    for (u32 band = firstBand; band <= lastBand; ++band) {
        const u32 first = band == firstBand ? top % 8 : 0;
        const u32 last = band == lastBand ? bottom % 8 : 7;
        u8* row = FrameBuffer + band * LcdWidth;
        u8* end = row + x1;
        // Across the whole width, whole bands lie end to end in the buffer:
        // one run covers this band and every whole band after it.
        if (x0 == 0 && x1 == LcdWidth && first == 0 && last == 7) {
            while (band + 1 < lastBand || (band + 1 == lastBand && bottom % 8 == 7)) {
                ++band;
                end += LcdWidth;
            }
        }
        ApplyMask(row + x0, end, BitRun(first, last), mode);
    }
}

// The low 8 bits of every coordinate on the line equal the coordinate itself,
// so a run along a row or a column can be clipped to the screen directly.
bool InByteRange(i32 v) {
    return v >= 0 && v <= 255;
}

// A vertical line in column x (on or off the screen) from row a to row b,
// both 0..255.
void ColumnRun(u8 x, i32 a, i32 b, PixelMode mode) {
    if (x >= LcdWidth) return;
    const i32 top = a < b ? a : b;
    i32 bottom = a < b ? b : a;
    if (top >= LcdHeight) return;
    if (bottom >= LcdHeight) bottom = LcdHeight - 1;
    FillScreenBox(x, x + 1u, static_cast<u32>(top), static_cast<u32>(bottom), mode);
}

// A horizontal line in row y (on or off the screen) from column a to column
// b, both 0..255.
void RowRun(u8 y, i32 a, i32 b, PixelMode mode) {
    if (y >= LcdHeight) return;
    const i32 left = a < b ? a : b;
    i32 right = a < b ? b : a;
    if (left >= LcdWidth) return;
    if (right >= LcdWidth) right = LcdWidth - 1;
    FillScreenBox(static_cast<u32>(left), static_cast<u32>(right) + 1u, y, y, mode);
}
} // namespace

namespace {
// The stepping of LcdLine for a line whose ends both lie on the screen, so
// that every point does (the points never leave the box of the two ends):
// the byte and the row's bit are carried along instead of found for each
// point, and the mode is chosen once.
template <PixelMode Mode> void ScreenLine(i32 x0, i32 y0, i32 dx, i32 dy, i32 sx, i32 sy) {
    u8* cell = FrameBuffer + PixelIndex(static_cast<u32>(x0), static_cast<u32>(y0));
    u32 bit = RowShift(static_cast<u32>(y0));
    // One row down or up: the next bit, or the next band's first or last.
    const auto stepRow = [&] {
        if (sy > 0) {
            if (++bit == 8) {
                bit = 0;
                cell += LcdWidth;
            }
        } else if (bit-- == 0) {
            bit = 7;
            cell -= LcdWidth;
        }
    };
    if (dx >= dy) {
        i32 d = 2 * dy - dx;
        for (i32 n = 0; n <= dx; ++n) {
            LcdMaskByteIn<Mode>(*cell, static_cast<u8>(1u << bit));
            if (d > 0) {
                stepRow();
                d += 2 * dy - 2 * dx;
            } else {
                d += 2 * dy;
            }
            cell += sx;
        }
    } else {
        i32 d = 2 * dx - dy;
        for (i32 n = 0; n <= dy; ++n) {
            LcdMaskByteIn<Mode>(*cell, static_cast<u8>(1u << bit));
            if (d > 0) {
                cell += sx;
                d += 2 * dx - 2 * dy;
            } else {
                d += 2 * dx;
            }
            stepRow();
        }
    }
}

bool OnScreen(i32 x, i32 y) {
    return x >= 0 && x < LcdWidth && y >= 0 && y < LcdHeight;
}
} // namespace

// Bresenham; both end points drawn, every point exactly once so that a toggled
// line inverts each of its pixels once. The minor axis steps only when the
// decision value is strictly positive, so a line and its reverse can differ.
void LcdLine(i32 x0, i32 y0, i32 x1, i32 y1, PixelMode mode) {
    // Rows and columns (the frames, the boxes, the glyph strokes) go by bytes;
    // they are the same points the stepping below would draw.
    if (x0 == x1 && InByteRange(y0) && InByteRange(y1)) {
        ColumnRun(static_cast<u8>(x0), y0, y1, mode);
        return;
    }
    if (y0 == y1 && InByteRange(x0) && InByteRange(x1)) {
        RowRun(static_cast<u8>(y0), x0, x1, mode);
        return;
    }
    const i32 dx = Abs(x1 - x0);
    const i32 dy = Abs(y1 - y0);
    const i32 sx = x0 > x1 ? -1 : 1;
    const i32 sy = y0 > y1 ? -1 : 1;
    if (OnScreen(x0, y0) && OnScreen(x1, y1)) {
        switch (mode) {
        case PixelClear: ScreenLine<PixelClear>(x0, y0, dx, dy, sx, sy); return;
        case PixelSet: ScreenLine<PixelSet>(x0, y0, dx, dy, sx, sy); return;
        case PixelToggle: ScreenLine<PixelToggle>(x0, y0, dx, dy, sx, sy); return;
        default: return;
        }
    }
    i32 x = x0;
    i32 y = y0;
    if (dx >= dy) {
        i32 d = 2 * dy - dx;
        for (i32 n = 0; n <= dx; ++n) {
            Plot(static_cast<u8>(x), static_cast<u8>(y), mode);
            if (d > 0) {
                y += sy;
                d += 2 * dy - 2 * dx;
            } else {
                d += 2 * dy;
            }
            x += sx;
        }
    } else {
        i32 d = 2 * dx - dy;
        for (i32 n = 0; n <= dy; ++n) {
            Plot(static_cast<u8>(x), static_cast<u8>(y), mode);
            if (d > 0) {
                x += sx;
                d += 2 * dx - 2 * dy;
            } else {
                d += 2 * dx;
            }
            y += sy;
        }
    }
}

namespace {
// The outline's columns left and right over rows top..bottom, top on the
// screen: one masked byte per column and band. A column off the screen is
// left out; the same column twice is drawn twice.
template <PixelMode Mode> void FrameColumns(u32 left, u32 right, u32 top, u32 bottom) {
    if (bottom >= LcdHeight) bottom = LcdHeight - 1;
    const u32 lastBand = bottom / 8;
    for (u32 band = top / 8; band <= lastBand; ++band) {
        const u32 first = band == top / 8 ? top % 8 : 0;
        const u32 last = band == lastBand ? bottom % 8 : 7;
        const u8 mask = BitRun(first, last);
        u8* row = FrameBuffer + band * LcdWidth;
        if (left < LcdWidth) LcdMaskByteIn<Mode>(row[left], mask);
        if (right < LcdWidth) LcdMaskByteIn<Mode>(row[right], mask);
    }
}
} // namespace

// The four lines of the outline, left, top, right and bottom, each as LcdLine
// draws a row or a column, each corner twice: set, clear and toggle each
// give the same picture in any order of their masked bytes, so the rows go
// first (both at once when they share a band) and then the columns.
void LcdFrame(u8 x0, u8 y0, u8 x1, u8 y1, PixelMode mode) {
    if (mode != PixelClear && mode != PixelSet && mode != PixelToggle) return;
    const u32 left = x0 < x1 ? x0 : x1;
    const u32 right = x0 < x1 ? x1 : x0;
    const u32 top = y0 < y1 ? y0 : y1;
    const u32 bottom = y0 < y1 ? y1 : y0;
    if (left < LcdWidth) {
        const u32 end = (right < LcdWidth ? right : LcdWidth - 1u) + 1u;
        const auto row = [&](u32 y, u8 mask) {
            u8* const band = FrameBuffer + BandStart(y);
            ApplyMask(band + left, band + end, mask, mode);
        };
        if (bottom < LcdHeight && top / 8 == bottom / 8) {
            // Drawn twice, a toggled row cancels itself.
            row(top, mode == PixelToggle ? static_cast<u8>(RowMaskOf(top) ^ RowMaskOf(bottom))
                                         : static_cast<u8>(RowMaskOf(top) | RowMaskOf(bottom)));
        } else {
            if (top < LcdHeight) row(top, RowMaskOf(top));
            if (bottom < LcdHeight) row(bottom, RowMaskOf(bottom));
        }
    }
    if (top >= LcdHeight) return;
    switch (mode) {
    case PixelClear: FrameColumns<PixelClear>(left, right, top, bottom); break;
    case PixelSet: FrameColumns<PixelSet>(left, right, top, bottom); break;
    default: FrameColumns<PixelToggle>(left, right, top, bottom); break;
    }
}

// Columns x0..x1 - 1, rows y0..y1 (either way round): the vertical lines of
// those columns, clipped to the screen and filled by bytes.
void LcdFillBox(u8 x0, u8 y0, u8 x1, u8 y1, PixelMode mode) {
    const u32 end = x1 < LcdWidth ? x1 : LcdWidth;
    const u32 top = y0 < y1 ? y0 : y1;
    u32 bottom = y0 < y1 ? y1 : y0;
    if (x0 >= end || top >= LcdHeight) return;
    if (bottom >= LcdHeight) bottom = LcdHeight - 1;
    FillScreenBox(x0, end, top, bottom, mode);
}

// The points one step of the circle contributes, in 8-bit sums. On the axes
// and on the diagonals the symmetric points coincide, so fewer are drawn there
// and no pixel of the circle is drawn twice.
void LcdCirclePoints(u8 cx, u8 cy, u8 x, u8 y, PixelMode mode) {
    auto plot = [mode](int px, int py) { Plot(static_cast<u8>(px), static_cast<u8>(py), mode); };
    if (x == 0) {
        plot(cx, cy + y);
        plot(cx, cy - y);
        plot(cx + y, cy);
        plot(cx - y, cy);
    } else if (x == y) {
        plot(cx + x, cy + y);
        plot(cx - x, cy + y);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
    } else if (x < y) {
        plot(cx + x, cy + y);
        plot(cx - x, cy + y);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
        plot(cx + y, cy + x);
        plot(cx - y, cy + x);
        plot(cx + y, cy - x);
        plot(cx - y, cy - x);
    }
}

// Midpoint circle with an 8-bit decision value, exact up to radius 77.
void LcdCircle(u8 cx, u8 cy, u8 r, PixelMode mode) {
    u8 x = 0;
    u8 y = r;
    i8 p = static_cast<i8>((5 - 4 * r) / 4);
    LcdCirclePoints(cx, cy, x, y, mode);
    while (x < y) {
        ++x;
        if (p < 0) {
            p = static_cast<i8>(p + 2 * x + 1);
        } else {
            --y;
            p = static_cast<i8>(p + 2 * (x - y) + 1);
        }
        LcdCirclePoints(cx, cy, x, y, mode);
    }
}

u8 ClipOutcode(i32 x, i32 y) {
    u8 code = 0;
    if (y >= LcdHeight) {
        code |= ClipBelow;
    } else if (y < 0) {
        code |= ClipAbove;
    }
    if (x >= LcdWidth) {
        code |= ClipRight;
    } else if (x < 0) {
        code |= ClipLeft;
    }
    return code;
}

namespace {
// a + b * c / d with the product formed first and the quotient truncated
// toward zero. The product is held in 64 bits so that far-off points cannot
// overflow it; for points near the screen this is the plain 32-bit result.
i32 Crossing(i32 a, i32 b, i32 c, i32 d) {
    return static_cast<i32>(a + static_cast<long long>(b) * c / d);
}
} // namespace

// Cohen-Sutherland against 0..113 x 0..63. The crossings with the bottom and
// right edges are computed one step outside the screen (rows 64, column 114)
// and the point then placed on row 63 or column 113, so (0,0)-(127,127) comes
// out as (0,0)-(64,63).
bool ClipLine(i32 x0, i32 y0, i32 x1, i32 y1) {
    u8 c0 = ClipOutcode(x0, y0);
    u8 c1 = ClipOutcode(x1, y1);
    for (;;) {
        if ((c0 | c1) == 0) {
            ClipX0 = x0;
            ClipY0 = y0;
            ClipX1 = x1;
            ClipY1 = y1;
            return true;
        }
        if ((c0 & c1) != 0) {
            ClipX0 = ClipY0 = ClipX1 = ClipY1 = 0;
            return false;
        }
        const u8 c = c0 != 0 ? c0 : c1;
        i32 x;
        i32 y;
        // The divisor is never zero: a bit is acted on only when the other
        // point lies on the other side of that edge.
        if (c & ClipBelow) {
            x = Crossing(x0, x1 - x0, LcdHeight - y0, y1 - y0);
            y = LcdHeight - 1;
        } else if (c & ClipAbove) {
            x = Crossing(x0, x1 - x0, -y0, y1 - y0);
            y = 0;
        } else if (c & ClipRight) {
            y = Crossing(y0, y1 - y0, LcdWidth - x0, x1 - x0);
            x = LcdWidth - 1;
        } else {
            y = Crossing(y0, y1 - y0, -x0, x1 - x0);
            x = 0;
        }
        if (c == c0) {
            x0 = x;
            y0 = y;
            c0 = ClipOutcode(x0, y0);
        } else {
            x1 = x;
            y1 = y;
            c1 = ClipOutcode(x1, y1);
        }
    }
}

// Sets the clear pixels from (x, y) up or down to the first set pixel or the
// screen edge. A start point off the screen draws nothing (the horizon always
// starts on a corner, but the bytes are addressed directly here). A band byte
// at a time: in the first, the rows from y on in the direction of travel; then
// whole bytes. The first set bit met ends the run; the bits before it are set.
void LcdFillColumn(u8 x, u8 y, u8 upward) {
    if (x >= LcdWidth || y >= LcdHeight) return;
    u8* cell = FrameBuffer + PixelIndex(x, y);
    const u32 row = RowShift(y);
    if (upward == 0) {
        u8* const end = FrameBuffer + FrameBufferSize;
        u32 ahead = BitRun(row, 7); // the rows still to go in this band
        for (;;) {
            const u32 met = *cell & ahead;
            if (met != 0) {
                // Up to, not including, the lowest set row met.
                *cell = static_cast<u8>(*cell | (ahead & ((met & (~met + 1)) - 1)));
                return;
            }
            *cell = static_cast<u8>(*cell | ahead);
            cell += LcdWidth;
            if (cell >= end) return;
            ahead = 0xFF;
        }
    }
    u32 ahead = BitRun(0, row);
    for (;;) {
        const u32 met = *cell & ahead;
        if (met != 0) {
            // After the highest set row met, up to the start.
            *cell = static_cast<u8>(*cell | (ahead & ~((2u << (std::bit_width(met) - 1)) - 1)));
            return;
        }
        *cell = static_cast<u8>(*cell | ahead);
        if (cell < FrameBuffer + LcdWidth) return;
        cell -= LcdWidth;
        ahead = 0xFF;
    }
}

namespace {
using u64 = std::uint64_t;
constexpr u64 EachByte = 0x0101010101010101ull;
// A band's columns eight at a time, one byte each in a 64-bit word; each
// byte is worked on alone (the shifts are masked to it), so the order of
// the bytes in the word does not matter. The last word holds the band's
// last two columns.
constexpr u32 WholeWords = LcdWidth / 8;
constexpr u32 LastColumns = LcdWidth - 8 * WholeWords;

// Eight columns of one band: in each column still going (going all ones),
// the rows of ahead up to, not including, the first set row met in the
// direction of travel, or all of them when it meets none; a column that met
// one stops going.
template <bool Down> u64 FillEight(u64 cells, u64& going, u64 ahead) {
    const u64 met = cells & ahead & going;
    // The first row met and every row after it.
    u64 beyond = met;
    if constexpr (Down) {
        beyond |= (beyond << 1) & (EachByte * 0xFEu);
        beyond |= (beyond << 2) & (EachByte * 0xFCu);
        beyond |= (beyond << 4) & (EachByte * 0xF0u);
    } else {
        beyond |= (beyond >> 1) & (EachByte * 0x7Fu);
        beyond |= (beyond >> 2) & (EachByte * 0x3Fu);
        beyond |= (beyond >> 4) & (EachByte * 0x0Fu);
    }
    // What met anything carries it to the band's last row in the direction.
    const u64 stopped = (Down ? beyond >> 7 : beyond) & EachByte;
    const u64 filled = cells | (ahead & ~beyond & going);
    going &= ~(stopped * 0xFFu);
    return filled;
}

// The first column from `from` on (LcdWidth when none) whose byte has a bit
// of mask, and the last before `before` (-1 as u32 when none): eight bytes a
// step while there are eight.
u32 FirstSetAfter(const u8* row, u32 from, u8 mask) {
    u32 c = from;
    for (; c + 8 <= LcdWidth; c += 8) {
        std::uint64_t w;
        std::memcpy(&w, row + c, sizeof w);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        if (const std::uint64_t met = w & (EachByte * mask); met != 0)
            return c + static_cast<u32>(std::countr_zero(met)) / 8;
    }
    for (; c < LcdWidth && (row[c] & mask) == 0;)
        ++c;
    return c;
}

u32 LastSetBefore(const u8* row, u32 before, u8 mask) {
    u32 c = before;
    for (; c >= 8; c -= 8) {
        std::uint64_t w;
        std::memcpy(&w, row + c - 8, sizeof w);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        if (const std::uint64_t met = w & (EachByte * mask); met != 0)
            return c - 1 - static_cast<u32>(std::countl_zero(met)) / 8;
    }
    for (; c > 0 && (row[c - 1] & mask) == 0;)
        --c;
    return c - 1;
}

// The columns first..end - 1 filled from row `row` of startBand on, band by
// band downward or upward, until none is going: the band's bytes worked on
// where they lie, eight columns at a time.
template <bool Down> void FillColumnsFrom(u32 first, u32 end, u32 startBand, u32 row) {
    u64 going[WholeWords + 1] = {};
    std::memset(reinterpret_cast<u8*>(going) + first, 0xFF, end - first);
    u64 ahead = EachByte * (Down ? BitRun(row, 7) : BitRun(0, row));
    for (u32 step = 0; step < LcdHeight / 8u; ++step, ahead = ~u64{0}) {
        const u32 band = Down ? startBand + step : startBand - step;
        if (band >= LcdHeight / 8u) return; // past the bottom, or (wrapped) the top
        u8* const bandRow = FrameBuffer + band * LcdWidth;
        // Sizes known when built, so that each copy is a plain load or store.
        const auto fill = [&]<u32 Bytes>(u32 w) {
            u64 cells = 0;
            std::memcpy(&cells, bandRow + 8 * w, Bytes);
            cells = FillEight<Down>(cells, going[w], ahead);
            std::memcpy(bandRow + 8 * w, &cells, Bytes);
            return going[w];
        };
        u64 anyGoing = fill.template operator()<LastColumns>(WholeWords);
        for (u32 w = 0; w < WholeWords; ++w)
            anyGoing |= fill.template operator()<8>(w);
        if (anyGoing == 0) return;
    }
}
} // namespace

// Fills column after column from the same start row, and stops at the first
// column whose start pixel is already set. A column's fill touches that
// column only, so which columns are filled follows from the start row alone;
// they are then filled a band at a time, all together, each as
// LcdFillColumn would fill it.
void LcdFillColumns(u8 x, u8 y, u8 leftward, u8 upward) {
    if (x >= LcdWidth || y >= LcdHeight) return;
    const u32 startBand = y / 8u;
    const u8* startRow = FrameBuffer + startBand * LcdWidth;
    const u8 startMask = RowMask[y % 8];
    const u32 first = leftward == 0 ? x : LastSetBefore(startRow, x + 1u, startMask) + 1u;
    const u32 end = leftward == 0 ? FirstSetAfter(startRow, x, startMask) : x + 1u;
    if (first >= end) return;
    if (upward == 0) {
        FillColumnsFrom<true>(first, end, startBand, y % 8u);
    } else {
        FillColumnsFrom<false>(first, end, startBand, y % 8u);
    }
}

namespace {
// Angles outside 0..359 are brought into it by a true modulo (-90 reads as
// 270, 450 as 90), so the table is never read outside its 90 entries.
i32 NormalAngle(i32 angle) {
    const i32 a = angle % 360;
    return a < 0 ? a + 360 : a;
}
} // namespace

// The backward-read quadrants use 179 - a and 359 - a (not 180 - a, 360 - a),
// which gives the table value of the angle one degree larger.
i32 TableSin(i32 angle) {
    const i32 a = NormalAngle(angle);
    if (a < 90) return SineTable[a];
    if (a < 180) return SineTable[179 - a];
    if (a < 270) return -SineTable[a - 180];
    return -SineTable[359 - a];
}

i32 TableCos(i32 angle) {
    const i32 a = NormalAngle(angle);
    if (a < 90) return SineTable[89 - a];
    if (a < 180) return -SineTable[a - 90];
    if (a < 270) return -SineTable[269 - a];
    return SineTable[a - 270];
}

} // namespace zeph
