// The fills, the glyphs and the rose, which work on whole frame-buffer bytes,
// against a plain version that sets one pixel at a time with LcdPixel, over
// every box and column case that matters: band edges, single rows and columns,
// boxes reaching past the screen, empty boxes, coordinates whose low 8 bits
// wrap, every mode (and two that draw nothing), on backgrounds that show a
// wrong set, clear or toggle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "displays/angles.h"
#include "displays/rose.h"
#include "lcd/fonts.h"
#include "lcd/framebuffer.h"
#include "lcd/shapes.h"
#include "lcd/text.h"

namespace zeph {
namespace {

struct Buffer {
    u8 bytes[FrameBufferSize];
    bool operator==(const Buffer& other) const {
        return std::memcmp(bytes, other.bytes, FrameBufferSize) == 0;
    }
};

Buffer Take() {
    Buffer b;
    std::memcpy(b.bytes, FrameBuffer, FrameBufferSize);
    return b;
}

void Put(const Buffer& b) {
    std::memcpy(FrameBuffer, b.bytes, FrameBufferSize);
}

// Backgrounds: blank, dark, and pseudo-random ones where about one pixel in
// `sparse` is set (1: half of them), so that runs start and stop inside bands.
Buffer Background(u32 seed, u32 sparse) {
    Buffer b;
    u32 state = seed * 2654435761u + 1;
    for (u8& byte : b.bytes) {
        u8 v = 0;
        for (int bit = 0; bit < 8; ++bit) {
            state = state * 1664525u + 1013904223u;
            const bool set = sparse <= 1 ? (state >> 31) != 0 : (state >> 8) % sparse == 0;
            if (set) v = static_cast<u8>(v | (1u << bit));
        }
        byte = v;
    }
    return b;
}

std::vector<Buffer> Backgrounds() {
    Buffer blank{};
    Buffer dark;
    std::memset(dark.bytes, 0xFF, FrameBufferSize);
    return {blank, dark, Background(1, 1), Background(2, 1), Background(3, 40)};
}

// Lists the pixels where two pictures differ, for the failure message.
std::string Difference(const Buffer& got, const Buffer& want) {
    std::string out;
    for (u32 i = 0; i < FrameBufferSize; ++i) {
        const u8 diff = static_cast<u8>(got.bytes[i] ^ want.bytes[i]);
        for (u32 bit = 0; bit < 8; ++bit)
            if (diff & (1u << bit))
                out += "(" + std::to_string(i % LcdWidth) + "," + std::to_string((i / LcdWidth) * 8 + bit) +
                       ") ";
        if (out.size() > 200) return out + "...";
    }
    return out;
}

// Runs `fast` and `slow` from the same background and compares the pictures;
// `what` names the case when they differ.
template <typename Fast, typename Slow, typename What>
testing::AssertionResult Same(const Buffer& background, Fast fast, Slow slow, What what) {
    Put(background);
    slow();
    const Buffer want = Take();
    Put(background);
    fast();
    const Buffer got = Take();
    if (got == want) return testing::AssertionSuccess();
    return testing::AssertionFailure() << what() << ": " << Difference(got, want);
}

// The points of a line along a row or a column, one at a time, each taken
// to its low 8 bits the way LcdLine's stepping does.
void PlainStraightLine(i32 x0, i32 y0, i32 x1, i32 y1, PixelMode mode) {
    const i32 n = x0 == x1 ? (y1 > y0 ? y1 - y0 : y0 - y1) : (x1 > x0 ? x1 - x0 : x0 - x1);
    const i32 sx = x0 == x1 ? 0 : (x1 > x0 ? 1 : -1);
    const i32 sy = y0 == y1 ? 0 : (y1 > y0 ? 1 : -1);
    for (i32 k = 0; k <= n; ++k)
        LcdPixel(static_cast<u8>(x0 + k * sx), static_cast<u8>(y0 + k * sy), mode);
}

// Bresenham one LcdPixel a point, each point taken to its low 8 bits: the
// minor axis steps when the decision value is strictly positive.
void PlainLine(i32 x0, i32 y0, i32 x1, i32 y1, PixelMode mode) {
    const i32 dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const i32 dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const i32 sx = x0 > x1 ? -1 : 1;
    const i32 sy = y0 > y1 ? -1 : 1;
    const bool alongX = dx >= dy;
    const i32 major = alongX ? dx : dy;
    const i32 minor = alongX ? dy : dx;
    i32 d = 2 * minor - major;
    i32 x = x0;
    i32 y = y0;
    for (i32 n = 0; n <= major; ++n) {
        LcdPixel(static_cast<u8>(x), static_cast<u8>(y), mode);
        const bool step = d > 0;
        d += step ? 2 * minor - 2 * major : 2 * minor;
        if (alongX) {
            x += sx;
            if (step) y += sy;
        } else {
            y += sy;
            if (step) x += sx;
        }
    }
}

void PlainFillBox(u8 x0, u8 y0, u8 x1, u8 y1, PixelMode mode) {
    const int top = y0 < y1 ? y0 : y1;
    const int bottom = y0 < y1 ? y1 : y0;
    for (int x = x0; x < x1; ++x)
        for (int y = top; y <= bottom; ++y)
            LcdPixel(static_cast<u8>(x), static_cast<u8>(y), mode);
}

// Sets the clear pixels from the start point until the first set one or past
// the edge.
void PlainFillColumn(u8 x, u8 y, u8 upward) {
    if (x >= LcdWidth) return;
    for (int row = y; row >= 0 && row < LcdHeight; row += upward ? -1 : 1) {
        if (LcdGetPixel(x, static_cast<u8>(row))) return;
        LcdPixel(x, static_cast<u8>(row), PixelSet);
    }
}

void PlainFillColumns(u8 x, u8 y, u8 leftward, u8 upward) {
    if (y >= LcdHeight) return;
    for (int col = x; col >= 0 && col < LcdWidth; col += leftward ? -1 : 1) {
        if (LcdGetPixel(static_cast<u8>(col), y)) return;
        PlainFillColumn(static_cast<u8>(col), y, upward);
    }
}

// The glyphs of the four fonts, one LcdPixel per dark bit, every coordinate
// taken to its low 8 bits.
void PlainGlyphColumn(int x, int y, u32 bits, int rows, PixelMode mode) {
    for (int r = 0; r < rows; ++r)
        if (bits & (1u << r)) LcdPixel(static_cast<u8>(x), static_cast<u8>(y + r), mode);
}

void PlainText(u8 x, u8 y, const char* text, u8 tall, PixelMode mode, u8 inverse) {
    for (const char* c = text; *c != 0; ++c) {
        const u8 code = static_cast<u8>(*c);
        for (int k = 0; k < 8; ++k, ++x) {
            const u8 bits = code >= 32 && code <= 127 ? TextFont[(code - 32) * 8 + k] : 0;
            for (int r = 0; r < 8; ++r) {
                const bool dark = (bits >> r) & 1;
                if (tall == 1) {
                    if (dark) PlainGlyphColumn(x, y + 2 * r, 3, 2, mode);
                } else if (inverse == 1) {
                    LcdPixel(x, static_cast<u8>(y + r), dark ? PixelClear : PixelSet);
                } else if (dark) {
                    LcdPixel(x, static_cast<u8>(y + r), mode);
                }
            }
        }
    }
}

void PlainSmallText(u8 x, u8 y, const char* text, u8 highlightFrom) {
    for (int index = 0; text[index] != 0; ++index) {
        const u8 code = static_cast<u8>(text[index]);
        for (int k = 0; k < 6; ++k)
            for (int r = 0; r < 8; ++r) {
                const u8 bits = k < 5 && code >= 32 && code <= 127 ? SmallFont[(code - 32) * 5 + k] : 0;
                const bool dark = (bits & (0x80 >> r)) != 0;
                if (dark != (index >= highlightFrom))
                    PlainGlyphColumn(x + 6 * index + k, y + r - 1, 1, 1, PixelSet);
            }
    }
}

void PlainMediumDigits(u8 x, u8 y, const char* text) {
    for (const char* c = text; *c != 0; ++c, x = static_cast<u8>(x + 12)) {
        const int g = *c == ' ' ? 10 : *c - '0';
        if (g < 0 || g > 10) continue;
        for (int k = 0; k < 12; ++k)
            for (int n = 0; n < 3; ++n)
                PlainGlyphColumn(x + k, y + 8 * n, MediumDigitFont[g * 36 + n * 12 + k], 8, PixelSet);
    }
}

// The glyph digits only: the signs and the point are lines.
void PlainBigDigits(u8 x, u8 y, const char* text) {
    for (const char* c = text; *c != 0; ++c, x = static_cast<u8>(x + 22))
        for (int k = 0; k < 22; ++k)
            for (int n = 0; n < 4; ++n)
                PlainGlyphColumn(x + k, y + 8 * n, BigDigitFont[(*c - '-') * 88 + n * 22 + k], 8, PixelSet);
}

// The card turned pixel by pixel, as the rose layout defines it.
void PlainRose(i32 a) {
    const i32 angle = WrapDegrees(a);
    const i32 c = TableCos(angle);
    const i32 s = TableSin(angle);
    for (i32 y = 1; y <= 64; ++y) {
        for (i32 x = 16; x <= 80; ++x) {
            const i32 i = y - 32;
            const i32 j = x - 47;
            const i32 px = (j * c + i * s) / 250 + 31;
            const i32 py = (i * c - j * s) / 250 + 31;
            const bool set = px >= 0 && px <= 63 && py >= 0 && py <= 63 &&
                             (RoseBitmap[static_cast<u32>((py / 8) * 64 + px)] & (1u << (py % 8))) != 0;
            LcdPixel(static_cast<u8>(x), static_cast<u8>(y), set ? PixelSet : PixelClear);
        }
    }
}

const PixelMode Modes[] = {PixelClear, PixelSet, PixelToggle, 3, 255};

// Band edges, the screen's edges and what lies past them.
const u8 Rows[] = {0, 1, 6, 7, 8, 9, 15, 16, 31, 55, 56, 62, 63, 64, 200, 255};

// Left and (exclusive) right columns: the whole width, single columns at both
// edges, boxes cut off at the right, empty and reversed ones, off the screen.
struct ColumnSpan {
    u8 x0, x1;
};
const ColumnSpan Spans[] = {{0, 114}, {0, 1},   {1, 2},   {8, 57},    {112, 114}, {113, 114}, {113, 200},
                            {0, 255}, {57, 57}, {58, 57}, {114, 115}, {200, 255}, {255, 255}};

TEST(LcdFillsByBytes, BoxesMatchThePixelFillInEveryCaseAndMode) {
    for (const Buffer& background : {Buffer{}, Background(2, 1), Background(3, 40)})
        for (PixelMode mode : Modes)
            for (const auto [x0, x1] : Spans)
                for (u8 y0 : Rows)
                    for (u8 y1 : Rows)
                        ASSERT_TRUE(Same(
                            background, [&] { LcdFillBox(x0, y0, x1, y1, mode); },
                            [&] { PlainFillBox(x0, y0, x1, y1, mode); },
                            [&] {
                                return "box " + std::to_string(x0) + "," + std::to_string(y0) + " " +
                                       std::to_string(x1) + "," + std::to_string(y1) + " mode " +
                                       std::to_string(mode);
                            }));
}

TEST(LcdFillsByBytes, RowsAndColumnsOfLinesMatchThePixelLine) {
    // Beyond 0..255 the low 8 bits wrap: -1 is 255 (dropped), -142 is 114, -143
    // is 113 (drawn again), 256 is 0.
    const i32 along[] = {-300, -143, -142, -1, 0, 1, 7, 8, 63, 64, 113, 114, 255, 256, 300};
    const i32 across[] = {-143, -1, 0, 7, 8, 63, 64, 113, 114, 255, 256, 369};
    const Buffer background = Background(4, 1);
    for (PixelMode mode : Modes)
        for (i32 a : along)
            for (i32 b : along)
                for (i32 at : across) {
                    auto ends = [&] {
                        return std::to_string(a) + ".." + std::to_string(b) + " at " + std::to_string(at) +
                               " mode " + std::to_string(mode);
                    };
                    ASSERT_TRUE(Same(
                        background, [&] { LcdLine(at, a, at, b, mode); },
                        [&] { PlainStraightLine(at, a, at, b, mode); }, [&] { return "column " + ends(); }));
                    ASSERT_TRUE(Same(
                        background, [&] { LcdLine(a, at, b, at, mode); },
                        [&] { PlainStraightLine(a, at, b, at, mode); }, [&] { return "row " + ends(); }));
                }
}

TEST(LcdFillsByBytes, FramesMatchTheirFourPixelLines) {
    // The outline as four lines, left, top, right, bottom, one pixel at a
    // time: each corner drawn twice. Every pair of rows with a few column
    // pairs, and every pair of columns with a few row pairs: band edges,
    // rows sharing a band, the same row or column twice, either way round,
    // past the screen's edges.
    std::vector<i32> rows;
    std::vector<i32> columns;
    for (i32 v = 0; v <= LcdHeight + 1; ++v)
        rows.push_back(v);
    for (i32 v = 0; v <= LcdWidth + 1; ++v)
        columns.push_back(v);
    for (i32 v : {127, 200, 255}) {
        rows.push_back(v);
        columns.push_back(v);
    }
    struct Pair {
        i32 a, b;
    };
    const Pair someColumns[] = {{12, 102}, {0, 113}, {5, 5}, {102, 12}, {110, 200}, {255, 0}};
    const Pair someRows[] = {{20, 40}, {15, 25}, {9, 9}, {30, 20}, {60, 255}, {255, 255}, {8, 15}};
    const Buffer background = Background(8, 1);
    const auto same = [&](i32 x0, i32 y0, i32 x1, i32 y1, PixelMode mode) {
        const u8 a = static_cast<u8>(x0), b = static_cast<u8>(y0), c = static_cast<u8>(x1),
                 d = static_cast<u8>(y1);
        return Same(
            background, [&] { LcdFrame(a, b, c, d, mode); },
            [&] {
                PlainStraightLine(x0, y0, x0, y1, mode);
                PlainStraightLine(x0, y0, x1, y0, mode);
                PlainStraightLine(x1, y0, x1, y1, mode);
                PlainStraightLine(x0, y1, x1, y1, mode);
            },
            [&] {
                return "frame " + std::to_string(x0) + "," + std::to_string(y0) + " " + std::to_string(x1) +
                       "," + std::to_string(y1) + " mode " + std::to_string(mode);
            });
    };
    for (PixelMode mode : Modes) {
        for (i32 y0 : rows)
            for (i32 y1 : rows)
                for (const Pair& x : someColumns)
                    ASSERT_TRUE(same(x.a, y0, x.b, y1, mode));
        for (i32 x0 : columns)
            for (i32 x1 : columns)
                for (const Pair& y : someRows)
                    ASSERT_TRUE(same(x0, y.a, x1, y.b, mode));
    }
}

TEST(LcdFillsByBytes, SlopedLinesMatchThePixelLine) {
    // Ends on the screen (its corners, band edges, the middle), just off it,
    // and far off with wrapping low 8 bits.
    const i32 xs[] = {-143, -1, 0, 1, 7, 56, 57, 112, 113, 114, 255, 300};
    const i32 ys[] = {-200, -1, 0, 1, 7, 8, 31, 32, 62, 63, 64, 255};
    const Buffer background = Background(7, 1);
    for (PixelMode mode : Modes)
        for (i32 x0 : xs)
            for (i32 y0 : ys)
                for (i32 x1 : xs)
                    for (i32 y1 : ys)
                        ASSERT_TRUE(Same(
                            background, [&] { LcdLine(x0, y0, x1, y1, mode); },
                            [&] { PlainLine(x0, y0, x1, y1, mode); },
                            [&] {
                                return "line " + std::to_string(x0) + "," + std::to_string(y0) + " to " +
                                       std::to_string(x1) + "," + std::to_string(y1) + " mode " +
                                       std::to_string(mode);
                            }));
    // Every slope there is: from the middle and from a corner to every point.
    for (const auto& [x0, y0] : {std::pair{57, 31}, std::pair{0, 63}})
        for (i32 x1 = 0; x1 < LcdWidth; ++x1)
            for (i32 y1 = 0; y1 < LcdHeight; ++y1)
                ASSERT_TRUE(Same(
                    background, [&] { LcdLine(x0, y0, x1, y1, PixelToggle); },
                    [&] { PlainLine(x0, y0, x1, y1, PixelToggle); },
                    [&] { return "line to " + std::to_string(x1) + "," + std::to_string(y1); }));
}

TEST(LcdFillsByBytes, ColumnsFillMatchesThePixelFillFromEveryStart) {
    // Any picture, not only a horizon: each column stops at its own first
    // set pixel, and the run of columns at the first blocked start.
    std::vector<Buffer> backgrounds = Backgrounds();
    for (u32 sparse : {8u, 20u, 100u})
        backgrounds.push_back(Background(sparse, sparse));
    const u8 xs[] = {0, 1, 7, 8, 57, 105, 106, 112, 113, 114, 255};
    const u8 ys[] = {0, 1, 6, 7, 8, 9, 31, 32, 55, 56, 62, 63, 64, 255};
    for (const Buffer& background : backgrounds)
        for (u8 x : xs)
            for (u8 y : ys)
                for (u8 leftward : {u8{0}, u8{1}, u8{7}})
                    for (u8 upward : {u8{0}, u8{1}, u8{7}})
                        ASSERT_TRUE(Same(
                            background, [&] { LcdFillColumns(x, y, leftward, upward); },
                            [&] { PlainFillColumns(x, y, leftward, upward); },
                            [&] {
                                return "from " + std::to_string(x) + "," + std::to_string(y) + " leftward " +
                                       std::to_string(leftward) + " upward " + std::to_string(upward);
                            }));
}

TEST(LcdFillsByBytes, ColumnFillMatchesThePixelFillFromEveryRow) {
    std::vector<Buffer> backgrounds = Backgrounds();
    for (u32 sparse : {8u, 20u, 100u})
        backgrounds.push_back(Background(sparse, sparse));
    for (const Buffer& background : backgrounds)
        for (u8 x : {u8{0}, u8{1}, u8{57}, u8{113}, u8{114}, u8{255}})
            for (int y = 0; y < 256; ++y)
                for (u8 upward : {u8{0}, u8{1}, u8{7}})
                    ASSERT_TRUE(Same(
                        background, [&] { LcdFillColumn(x, static_cast<u8>(y), upward); },
                        [&] { PlainFillColumn(x, static_cast<u8>(y), upward); },
                        [&] {
                            return "column " + std::to_string(x) + " from row " + std::to_string(y) +
                                   " upward " + std::to_string(upward);
                        }));
}

TEST(LcdFillsByBytes, ColumnsFillMatchesThePixelFillBehindHorizonLines) {
    struct Corner {
        u8 x, y, leftward, upward;
    };
    const Corner corners[] = {{0, 63, 0, 1}, {113, 63, 1, 1}, {0, 0, 0, 0}, {113, 0, 1, 0}, {57, 31, 0, 1}};
    // Horizon lines over the screen at many slopes and heights, some of them
    // through a corner, on a blank and a sparsely dotted screen.
    for (const Buffer& background : {Buffer{}, Background(5, 60)})
        for (int left = -40; left <= 104; left += 9)
            for (int right = -40; right <= 104; right += 13) {
                Put(background);
                LcdLine(0, left, 113, right, PixelSet);
                const Buffer lined = Take();
                for (const Corner& c : corners)
                    ASSERT_TRUE(Same(
                        lined, [&] { LcdFillColumns(c.x, c.y, c.leftward, c.upward); },
                        [&] { PlainFillColumns(c.x, c.y, c.leftward, c.upward); },
                        [&] {
                            return "line " + std::to_string(left) + ".." + std::to_string(right) + " from " +
                                   std::to_string(c.x) + "," + std::to_string(c.y);
                        }));
            }
}

TEST(LcdFillsByBytes, RoseMatchesThePixelTurnAtEveryAngle) {
    // A dotted background shows that row 0 and the columns beside the card
    // keep their pixels.
    const Buffer background = Background(6, 1);
    std::vector<i32> angles;
    for (i32 a = 0; a < 360; ++a)
        angles.push_back(a);
    for (i32 a : {-1, -359, 360, 719, 100000})
        angles.push_back(a);
    for (i32 a : angles)
        ASSERT_TRUE(Same(
            background, [&] { DrawRose(a); }, [&] { PlainRose(a); },
            [&] { return "angle " + std::to_string(a); }));
}

TEST(LcdFillsByBytes, TextMatchesThePixelGlyphsAtEveryRow) {
    // Every glyph code, and one outside the fonts; rows near 255 come round
    // to the top of the screen; columns near the right edge cut the text off.
    std::string all;
    for (int code = 30; code <= 128; ++code)
        all += static_cast<char>(code);
    const Buffer background = Background(7, 1);
    for (int y = 0; y < 256; ++y) {
        const u8 row = static_cast<u8>(y);
        for (u8 x : {u8{0}, u8{3}, u8{100}, u8{250}}) {
            const char* text = x == 0 ? all.c_str() : "A|g~";
            for (PixelMode mode : Modes)
                for (u8 tall : {u8{0}, u8{1}})
                    for (u8 inverse : {u8{0}, u8{1}})
                        ASSERT_TRUE(Same(
                            background, [&] { DrawText(x, row, text, tall, mode, inverse); },
                            [&] { PlainText(x, row, text, tall, mode, inverse); },
                            [&] {
                                return "text at " + std::to_string(x) + "," + std::to_string(y) + " tall " +
                                       std::to_string(tall) + " inverse " + std::to_string(inverse) +
                                       " mode " + std::to_string(mode);
                            }));
            for (u8 highlight : {u8{0}, u8{2}, u8{255}})
                ASSERT_TRUE(Same(
                    background, [&] { DrawSmallText(x, row, text, highlight); },
                    [&] { PlainSmallText(x, row, text, highlight); },
                    [&] { return "small text at " + std::to_string(x) + "," + std::to_string(y); }));
            ASSERT_TRUE(Same(
                background, [&] { DrawMediumDigits(x, row, "0123 456789x"); },
                [&] { PlainMediumDigits(x, row, "0123 456789x"); },
                [&] { return "medium digits at " + std::to_string(x) + "," + std::to_string(y); }));
            ASSERT_TRUE(Same(
                background, [&] { DrawBigDigits(x, row, "0123456789"); },
                [&] { PlainBigDigits(x, row, "0123456789"); },
                [&] { return "big digits at " + std::to_string(x) + "," + std::to_string(y); }));
        }
    }
}

} // namespace
} // namespace zeph
