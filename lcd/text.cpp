#include "lcd/text.h"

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

void Set(int x, int y) {
    LcdPixel(static_cast<u8>(x), static_cast<u8>(y), PixelSet);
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
            const u8 bits = k < 5 ? glyph[k] : 0;
            for (u8 r = 0; r < 8; ++r) {
                const bool dark = (bits & (0x80 >> r)) != 0;
                if (dark != inverse) Set(static_cast<u8>(x + k), static_cast<u8>(y + r - 1));
            }
        }
        x = static_cast<u8>(x + 6);
        index = static_cast<u8>(index + 1);
    }
}

void DrawSmallTextCentered(u8 x, u8 y, const char* text, u8 highlightFrom) {
    DrawSmallText(static_cast<u8>(x - 3 * Length(text)), y, text, highlightFrom);
}

// 8 x 8 cells, or 8 x 16 when tall is 1 (each glyph row drawn twice; inverse
// has no effect then). Inverse 1 paints the whole cell, glyph clear on dark,
// whatever the mode.
void DrawText(u8 x, u8 y, const char* text, u8 tall, PixelMode mode, u8 inverse) {
    for (const char* c = text; *c != 0; ++c) {
        const u8* glyph = TextGlyph(static_cast<u8>(*c));
        for (u8 k = 0; k < 8; ++k) {
            const u8 bits = glyph[k];
            for (u8 j = 0; j < 8; ++j) {
                const bool dark = (bits & RowMask[j]) != 0;
                if (tall == 1) {
                    if (dark) {
                        LcdPixel(x, static_cast<u8>(y + 2 * j), mode);
                        LcdPixel(x, static_cast<u8>(y + 2 * j + 1), mode);
                    }
                } else if (inverse == 1) {
                    LcdPixel(x, static_cast<u8>(y + j), dark ? PixelClear : PixelSet);
                } else if (dark) {
                    LcdPixel(x, static_cast<u8>(y + j), mode);
                }
            }
            x = static_cast<u8>(x + 1);
        }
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
                for (u8 b = 0; b < 8; ++b)
                    for (u8 n = 0; n < 3; ++n)
                        if (glyph[n * 12 + k] & RowMask[b])
                            Set(static_cast<u8>(x + k), static_cast<u8>(y + 8 * n + b));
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
    for (u8 n = 0; n < 4; ++n)
        for (u8 k = 0; k < 22; ++k)
            for (u8 b = 0; b < 8; ++b)
                if (glyph[n * 22 + k] & RowMask[b])
                    Set(static_cast<u8>(x + k), static_cast<u8>(y + 8 * n + b));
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
