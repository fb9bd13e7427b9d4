#include "lcd/text.h"

#include <cstdint>

#include "lcd/fonts.h"
#include "lcd/shapes.h"

namespace zeph {

namespace {

// The two text fonts have glyphs for codes 32..127. Any other code draws as a
// blank cell (as a space would) and still advances, so no table is read
// outside its bounds.
constexpr u8 FirstCode = 32;
constexpr u8 LastCode = 127;
constexpr u8 BlankColumns[8] = {};

const u8* SmallGlyph(u8 code) {
    if (code < FirstCode || code > LastCode) return BlankColumns;
    return &SmallFont[(code - FirstCode) * 5];
}

const u8* TextGlyph(u8 code) {
    if (code < FirstCode || code > LastCode) return BlankColumns;
    return &TextFont[(code - FirstCode) * 8];
}

u8 Length(const char* text) {
    u8 n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

// Where the rows of a glyph column drawn from row y go: bit r of the column
// is row y + r taken to its low 8 bits, as for any other point, so rows past
// 255 come round to the top; a column from further down draws nothing.
struct ColumnPlace {
    bool shown = false;
    u32 band = 0; // the band of the column's first byte
    u32 up = 0;   // the bits are shifted up by this many...
    u32 down = 0; // ...then down by this many
};

ColumnPlace PlaceColumn(u8 y) {
    if (y < LcdHeight) return {true, y / 8u, y % 8u, 0};
    if (y > 255 - 31) return {true, 0, 0, 256u - y};
    return {};
}

// Acts by Mode on pixel (x, y + r) for every set bit r of bits, one band
// byte at a time: the pixels one LcdPixel per bit would draw.
template <PixelMode Mode> void PutColumn(u8 x, const ColumnPlace& at, u32 bits) {
    if (x >= LcdWidth || !at.shown) return;
    std::uint64_t column = (std::uint64_t{bits} << at.up) >> at.down; // bit r: row 8 * band + r
    u8* cell = FrameBuffer + at.band * LcdWidth + x;
    for (u32 band = at.band; column != 0 && band < LcdHeight / 8u; ++band, column >>= 8, cell += LcdWidth)
        LcdMaskByteIn<Mode>(*cell, static_cast<u8>(column));
}

// The same for a column that spans at most Bytes band bytes wherever it is
// placed (an 8-row glyph 2, a tall one 3): every byte is acted on, those
// without a bit of the glyph by a mask of 0, so there is no loop to end.
template <PixelMode Mode, u32 Bytes> void PutShortColumn(u8 x, const ColumnPlace& at, u32 bits) {
    if (x >= LcdWidth || !at.shown) return;
    const std::uint64_t column = (std::uint64_t{bits} << at.up) >> at.down;
    u8* cell = FrameBuffer + at.band * LcdWidth + x;
    for (u32 i = 0; i < Bytes; ++i)
        if (at.band + i < LcdHeight / 8u)
            LcdMaskByteIn<Mode>(cell[i * LcdWidth], static_cast<u8>(column >> (8 * i)));
}

void ColumnBits(u8 x, u8 y, u32 bits, PixelMode mode) {
    const ColumnPlace at = PlaceColumn(y);
    switch (mode) {
    case PixelClear: PutColumn<PixelClear>(x, at, bits); break;
    case PixelSet: PutColumn<PixelSet>(x, at, bits); break;
    case PixelToggle: PutColumn<PixelToggle>(x, at, bits); break;
    default: break;
    }
}

// Bit r of a glyph byte as bits 2r and 2r + 1: the row drawn twice.
u32 Doubled(u8 bits) {
    u32 v = bits;
    v = (v | (v << 4)) & 0x0F0Fu;
    v = (v | (v << 2)) & 0x3333u;
    v = (v | (v << 1)) & 0x5555u;
    return v | (v << 1);
}

// Bit 7 as bit 0 and so on: small-font glyphs keep their top row in bit 7.
u8 Reversed(u8 bits) {
    u8 r = 0;
    for (u32 b = 0; b < 8; ++b)
        if (bits & (1u << b)) r = static_cast<u8>(r | (0x80u >> b));
    return r;
}

} // namespace

// 6 x 8 cells from row y - 1; glyph bit 7 is the top row and always clear, so
// the cell's top row and sixth column are spacing. From character highlightFrom
// on the cell is inverted: its clear pixels are set, its glyph left alone.
void DrawSmallText(u8 x, u8 y, const char* text, u8 highlightFrom) {
    bool inverse = false;
    u8 index = 0;
    for (const char* c = text; *c != 0; ++c) {
        if (index == highlightFrom) inverse = true;
        const u8* glyph = SmallGlyph(static_cast<u8>(*c));
        for (u8 k = 0; k < 6; ++k) {
            const u8 dark = Reversed(k < 5 ? glyph[k] : 0);
            ColumnBits(static_cast<u8>(x + k), static_cast<u8>(y - 1),
                       inverse ? static_cast<u8>(~dark) : dark, PixelSet);
        }
        x = static_cast<u8>(x + 6);
        index = static_cast<u8>(index + 1);
    }
}

void DrawSmallTextCentered(u8 x, u8 y, const char* text, u8 highlightFrom) {
    DrawSmallText(static_cast<u8>(x - 3 * Length(text)), y, text, highlightFrom);
}

namespace {
// DrawText in one mode, its row placed once for the whole text.
template <PixelMode Mode>
void DrawTextIn(u8 x, const ColumnPlace& at, const char* text, u8 tall, u8 inverse) {
    for (const char* c = text; *c != 0; ++c) {
        const u8* glyph = TextGlyph(static_cast<u8>(*c));
        for (u8 k = 0; k < 8; ++k) {
            const u8 bits = glyph[k];
            if (tall == 1) {
                PutShortColumn<Mode, 3>(x, at, Doubled(bits));
            } else if (inverse == 1) {
                PutShortColumn<PixelSet, 2>(x, at, static_cast<u8>(~bits));
                PutShortColumn<PixelClear, 2>(x, at, bits);
            } else {
                PutShortColumn<Mode, 2>(x, at, bits);
            }
            x = static_cast<u8>(x + 1);
        }
    }
}
} // namespace

// 8 x 8 cells, or 8 x 16 when tall is 1 (each glyph row drawn twice; inverse
// has no effect then). Inverse 1 paints the whole cell, glyph clear on dark,
// whatever the mode.
void DrawText(u8 x, u8 y, const char* text, u8 tall, PixelMode mode, u8 inverse) {
    const ColumnPlace at = PlaceColumn(y);
    switch (mode) {
    case PixelClear: DrawTextIn<PixelClear>(x, at, text, tall, inverse); break;
    case PixelSet: DrawTextIn<PixelSet>(x, at, text, tall, inverse); break;
    case PixelToggle: DrawTextIn<PixelToggle>(x, at, text, tall, inverse); break;
    default:
        // A mode that draws nothing: only an inverse cell is painted.
        DrawTextIn<PixelToggle + 1>(x, at, text, tall, inverse);
        break;
    }
}

void DrawTextCentered(u8 x, u8 y, const char* text, u8 tall, PixelMode mode, u8 inverse) {
    DrawText(static_cast<u8>(x - 4 * Length(text)), y, text, tall, mode, inverse);
}

// 12 x 24 cells of three bands; a space is the blank entry 10. Codes other
// than digits and space draw nothing but advance.
void DrawMediumDigits(u8 x, u8 y, const char* text) {
    constexpr u8 Blank = 10;
    for (const char* c = text; *c != 0; ++c) {
        const u8 g = *c == ' ' ? Blank : static_cast<u8>(*c - '0');
        if (g <= Blank) {
            const u8* glyph = &MediumDigitFont[g * 36];
            for (u8 k = 0; k < 12; ++k)
                ColumnBits(static_cast<u8>(x + k), y, glyph[k] | glyph[12 + k] << 8 | glyph[24 + k] << 16,
                           PixelSet);
        }
        x = static_cast<u8>(x + 12);
    }
}

namespace {

// The four bars of the large minus, also the crossbar of the plus. The ends
// are passed unwrapped so that a sign at the left edge clips like a glyph.
void BigMinus(u8 x, u8 y) {
    for (int row = y + 13; row <= y + 16; ++row)
        LcdLine(x, row, x + 11, row, PixelSet);
}

void BigGlyph(u8 x, u8 y, u8 code) {
    const u8 g = static_cast<u8>(code - '-');
    if (g >= 13) return; // no glyph: draws nothing
    const u8* glyph = &BigDigitFont[g * 88];
    for (u8 k = 0; k < 22; ++k)
        ColumnBits(static_cast<u8>(x + k), y,
                   glyph[k] | glyph[22 + k] << 8 | glyph[44 + k] << 16 |
                       static_cast<u32>(glyph[66 + k]) << 24,
                   PixelSet);
}

} // namespace

// 22 x 32 cells; the plus, minus and point are drawn with lines and advance
// less than a digit.
void DrawBigDigits(u8 x, u8 y, const char* text) {
    for (const char* c = text; *c != 0; ++c) {
        switch (*c) {
        case ' ': x = static_cast<u8>(x + 22); break;
        case '+':
            for (int col = x + 4; col <= x + 7; ++col)
                LcdLine(col, y + 9, col, y + 20, PixelSet);
            BigMinus(x, y);
            x = static_cast<u8>(x + 14);
            break;
        case '-':
            BigMinus(x, y);
            x = static_cast<u8>(x + 14);
            break;
        case '.':
            // A rounded 5 x 4 dot on the digits' bottom row.
            LcdLine(x + 2, y + 27, x + 2, y + 28, PixelSet);
            for (int col = x + 3; col <= x + 5; ++col)
                LcdLine(col, y + 26, col, y + 29, PixelSet);
            LcdLine(x + 6, y + 27, x + 6, y + 28, PixelSet);
            x = static_cast<u8>(x + 12);
            break;
        default:
            BigGlyph(x, y, static_cast<u8>(*c));
            x = static_cast<u8>(x + 22);
            break;
        }
    }
}

// Copies the icon's 32 x 32 bytes over columns 4..35: bands 2..5, or 1..4 for
// icon 4. Icon numbers above 7 draw nothing.
void DrawIcon(u8 icon) {
    if (icon > 7) return;
    const u32 source = icon < 4 ? icon * 32u : 512u + (icon - 4u) * 32u;
    const u32 firstBand = icon == 4 ? 1 : 2;
    for (u32 r = 0; r < 4; ++r)
        for (u32 c = 0; c < 32; ++c)
            FrameBuffer[(firstBand + r) * LcdWidth + 4 + c] = IconStrip[source + r * 128 + c];
}

} // namespace zeph
