// Packs the glyph and icon drawings of lcd/glyphs/ into the byte layouts the
// text routines read. Everything is done by the compiler: a drawing with a
// wrong row count, row width or character fails the build.
#include "lcd/fonts.h"

#include <cstddef>
#include <iterator>

namespace zeph {

namespace {

using Art = const char* const;

constexpr Art SmallFontArt[] = {
#include "lcd/glyphs/small_font.inc"
};
constexpr Art TextFontArt[] = {
#include "lcd/glyphs/text_font.inc"
};
constexpr Art MediumDigitArt[] = {
#include "lcd/glyphs/medium_digits.inc"
};
constexpr Art BigDigitArt[] = {
#include "lcd/glyphs/big_digits.inc"
};
constexpr Art IconArt[] = {
#include "lcd/glyphs/icons.inc"
};

template <std::size_t N> struct Bytes { u8 b[N]; };

constexpr bool WellFormed(Art* rows, std::size_t count, std::size_t width) {
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t n = 0;
        for (; rows[i][n] != 0; ++n)
            if (rows[i][n] != '#' && rows[i][n] != '.') return false;
        if (n != width) return false;
    }
    return true;
}

constexpr bool Dark(Art* rows, std::size_t row, std::size_t column) {
    return rows[row][column] == '#';
}

// Small font: five column bytes per glyph, bit 6 the top row down to bit 0 the
// seventh; bit 7 stays clear.
constexpr Bytes<96 * 5> PackSmallFont() {
    Bytes<96 * 5> t{};
    for (std::size_t g = 0; g < 96; ++g)
        for (std::size_t k = 0; k < 5; ++k)
            for (std::size_t r = 0; r < 7; ++r)
                if (Dark(SmallFontArt, g * 7 + r, k)) t.b[g * 5 + k] |= static_cast<u8>(0x40 >> r);
    return t;
}

// Cells of `bands` bands of `width` column bytes, band after band, bit 0 the
// top row of a band: the layout of the text font and both digit fonts.
template <std::size_t N>
constexpr Bytes<N> PackBands(Art* rows, std::size_t glyphs, std::size_t width, std::size_t bands,
                             std::size_t firstGlyph) {
    Bytes<N> t{};
    const std::size_t size = width * bands;
    for (std::size_t g = 0; g < glyphs; ++g)
        for (std::size_t n = 0; n < bands; ++n)
            for (std::size_t k = 0; k < width; ++k)
                for (std::size_t b = 0; b < 8; ++b)
                    if (Dark(rows, g * bands * 8 + n * 8 + b, k))
                        t.b[(firstGlyph + g) * size + n * width + k] |= static_cast<u8>(1 << b);
    return t;
}

// Two strips of four icons side by side, each strip 4 bands of 128 column
// bytes, bit 0 the top row of a band.
constexpr Bytes<1024> PackIcons() {
    Bytes<1024> t{};
    for (std::size_t icon = 0; icon < 8; ++icon) {
        const std::size_t origin = (icon < 4 ? 0 : 512) + (icon % 4) * 32;
        for (std::size_t r = 0; r < 4; ++r)
            for (std::size_t c = 0; c < 32; ++c)
                for (std::size_t b = 0; b < 8; ++b)
                    if (Dark(IconArt, icon * 32 + r * 8 + b, c))
                        t.b[origin + r * 128 + c] |= static_cast<u8>(1 << b);
    }
    return t;
}

static_assert(std::size(SmallFontArt) == 96 * 7 && WellFormed(SmallFontArt, 96 * 7, 5));
static_assert(std::size(TextFontArt) == 96 * 8 && WellFormed(TextFontArt, 96 * 8, 8));
static_assert(std::size(MediumDigitArt) == 11 * 24 && WellFormed(MediumDigitArt, 11 * 24, 12));
static_assert(std::size(BigDigitArt) == 10 * 32 && WellFormed(BigDigitArt, 10 * 32, 22));
static_assert(std::size(IconArt) == 8 * 32 && WellFormed(IconArt, 8 * 32, 32));

constexpr Bytes<96 * 5> PackedSmallFont = PackSmallFont();
constexpr Bytes<96 * 8> PackedTextFont = PackBands<96 * 8>(TextFontArt, 96, 8, 1, 0);
constexpr Bytes<11 * 36> PackedMediumDigits = PackBands<11 * 36>(MediumDigitArt, 11, 12, 3, 0);
// The drawings hold the digits only; entries 0..2 ('-', '.', '/') stay blank:
// the minus and the point are drawn with lines, and '/' is never drawn.
constexpr Bytes<13 * 88> PackedBigDigits = PackBands<13 * 88>(BigDigitArt, 10, 22, 4, 3);
constexpr Bytes<1024> PackedIcons = PackIcons();

} // namespace

const u8 (&SmallFont)[96 * 5] = PackedSmallFont.b;
const u8 (&TextFont)[96 * 8] = PackedTextFont.b;
const u8 (&MediumDigitFont)[11 * 36] = PackedMediumDigits.b;
const u8 (&BigDigitFont)[13 * 88] = PackedBigDigits.b;
const u8 (&IconStrip)[1024] = PackedIcons.b;

} // namespace zeph
