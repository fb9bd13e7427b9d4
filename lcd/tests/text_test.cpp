/*
 * Checks the font tables and the text and icon routines by comparing the frame buffer with pixels
 * worked out another way. Some expectations are built from the font tables as point sets. Others
 * come from a second drawing that must give the same picture, such as a centred text against one
 * with its start worked out by hand. The frame buffer is shared by all the drawing tests, so each
 * clears or fills it before its first drawing, and a picture needed later is copied out before the
 * next clear.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lcd/fonts.h"
#include "lcd/framebuffer.h"
#include "lcd/tests/test_util.h"
#include "lcd/text.h"

namespace zeph {
namespace {

using test::Box;
using test::DarkPixels;
using test::PointSet;

// Copies the bytes into a vector so that EXPECT_EQ compares contents; two bare pointers would be
// compared as addresses.
std::vector<u8> Bytes(const u8* from, int count) {
    return std::vector<u8>(from, from + count);
}

// Spot checks on single glyphs: a table that is shifted, or has its bits in the other order, fails
// here with the glyph's name.
TEST(Fonts, TellingRows) {
    struct Row {
        const char* what;
        std::vector<u8> actual, expected;
    };
    // A glyph starts at (code - 32) times its size: 'A' is 65 - 32 = 33, so its small columns
    // begin at byte 165 and its text columns at byte 264. A medium digit takes 36 bytes, three
    // bands of 12 columns, with '0' first, so '1' begins at byte 36.
    const Row rows[] = {
        {"small ' '", Bytes(&SmallFont[0], 5), {0x00, 0x00, 0x00, 0x00, 0x00}},
        {"small '0'", Bytes(&SmallFont[('0' - 32) * 5], 5), {0x3E, 0x45, 0x49, 0x51, 0x3E}},
        {"small 'A'", Bytes(&SmallFont[('A' - 32) * 5], 5), {0x3F, 0x48, 0x48, 0x48, 0x3F}},
        {"small '|'", Bytes(&SmallFont[('|' - 32) * 5], 5), {0x00, 0x30, 0x48, 0x48, 0x30}},
        {"text '0'", Bytes(&TextFont[('0' - 32) * 8], 8), {0x3E, 0x7F, 0x41, 0x41, 0x41, 0x7F, 0x3E, 0x00}},
        {"text 'A'", Bytes(&TextFont[('A' - 32) * 8], 8), {0x7C, 0x7E, 0x13, 0x11, 0x13, 0x7E, 0x7C, 0x00}},
        {"text '{'", Bytes(&TextFont[('{' - 32) * 8], 8), {0x20, 0x30, 0x38, 0x3C, 0x38, 0x30, 0x20, 0x00}},
        {"text '}'", Bytes(&TextFont[('}' - 32) * 8], 8), {0x04, 0x0C, 0x1C, 0x3C, 0x1C, 0x0C, 0x04, 0x00}},
        {"text '|'", Bytes(&TextFont[('|' - 32) * 8], 8), {0x00, 0x00, 0x06, 0x09, 0x09, 0x06, 0x00, 0x00}},
        {"text '~'", Bytes(&TextFont[('~' - 32) * 8], 8), {0x1C, 0x3E, 0x63, 0x63, 0x63, 0x2A, 0x0C, 0x0E}},
        {"medium '1' band 0",
         Bytes(&MediumDigitFont[36], 12),
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xC0, 0xF8, 0xF8, 0xF8, 0x00, 0x00}},
        {"medium '1' band 1",
         Bytes(&MediumDigitFont[36 + 12], 12),
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x0E, 0x07, 0x03, 0x03, 0xFF, 0xFF, 0xFF}},
        {"medium '1' band 2",
         Bytes(&MediumDigitFont[36 + 24], 12),
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.what;
}

// Holds the blank rows and columns that the drawing routines count on as spacing between cells.
TEST(Fonts, CellsKeepTheirSpacing) {
    // Bit 7 is the row above the 5 x 7 glyph. DrawSmallText puts it at y - 1, so a set bit here
    // would show above the text.
    for (int i = 0; i < 96 * 5; ++i)
        EXPECT_EQ(SmallFont[i] & 0x80, 0) << "small glyph " << 32 + i / 5;
    EXPECT_EQ(Bytes(&SmallFont[('}' - 32) * 5], 5), Bytes(&SmallFont[(127 - 32) * 5], 5)); // both omega
    // Ten digits and the blank. Bits 0 to 2 of the first band are the cell's top three rows, which
    // is why medium digits drawn at row 10 first show at row 13.
    for (int g = 0; g < 11; ++g) {
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(MediumDigitFont[g * 36 + k] & 0x07, 0) << "medium " << g;
        EXPECT_EQ(MediumDigitFont[g * 36], 0) << "medium " << g;
    }
    for (int i = 10 * 36; i < 11 * 36; ++i)
        EXPECT_EQ(MediumDigitFont[i], 0); // the blank
    // The large font is indexed from '-', so '0' is entry 48 - 45 = 3 and '9' is entry 12. Byte 66
    // starts the fourth band, whose bits 6 and 7 are rows 30 and 31 of the cell.
    for (int g = 3; g < 13; ++g)
        for (int k = 0; k < 22; ++k)
            EXPECT_EQ(BigDigitFont[g * 88 + 66 + k] & 0xC0, 0) << "big " << g;
}

// The set of pixels the text font's glyph for `c` has, placed at (x, y).
PointSet GlyphPixels(char c, int x, int y) {
    // Byte k is column x + k and bit j is row y + j, with the top row in bit 0. Points are not
    // clipped, so callers must keep the whole glyph on the screen.
    PointSet pixels;
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 8; ++j)
            if (TextFont[(c - 32) * 8 + k] & (1 << j)) pixels.insert({x + k, y + j});
    return pixels;
}

TEST(DrawText, NormalInverseAndTall) {
    LcdClear();
    DrawText(0, 0, "A", 0, PixelSet, 0);
    EXPECT_EQ(DarkPixels(), GlyphPixels('A', 0, 0));

    // Inverse paints the whole cell with the glyph clear, whatever the mode.
    PointSet inverse = Box(0, 0, 7, 7);
    for (const auto& p : GlyphPixels('A', 0, 0))
        inverse.erase(p);
    // Mode 7 takes the default branch of DrawText, which draws no normal text but must still paint
    // an inverse cell.
    for (int mode : {0, 1, 2, 7}) {
        LcdClear();
        DrawText(0, 0, "A", 0, static_cast<PixelMode>(mode), 1);
        EXPECT_EQ(DarkPixels(), inverse) << "mode " << mode;
    }

    PointSet tall;
    // Glyph row y covers screen rows 20 + 2y and 20 + 2y + 1, so row 3 lands on rows 26 and 27.
    // Columns are not doubled.
    for (const auto& [x, y] : GlyphPixels('A', 10, 0)) {
        tall.insert({x, 20 + 2 * y});
        tall.insert({x, 20 + 2 * y + 1});
    }
    LcdClear();
    DrawText(10, 20, "A", 1, PixelSet, 1); // inverse has no effect in double height
    EXPECT_EQ(DarkPixels(), tall);

    // Only the value 1 counts for tall and inverse.
    LcdClear();
    DrawText(0, 0, "A", 2, PixelSet, 2);
    EXPECT_EQ(DarkPixels(), GlyphPixels('A', 0, 0));
    // A mode above 2 draws nothing in normal or double height.
    DrawText(40, 0, "A", 0, 3, 0);
    DrawText(60, 0, "A", 1, 3, 0);
    EXPECT_EQ(DarkPixels(), GlyphPixels('A', 0, 0));
}

// A copy of the raw buffer, so it keeps its content when the screen is cleared for the drawing it
// is compared with.
std::vector<u8> Picture() {
    return std::vector<u8>(FrameBuffer, FrameBuffer + FrameBufferSize);
}

TEST(DrawText, ToggleTwiceRestoresTheScreen) {
    for (u8 tall : {0, 1}) {
        LcdClear();
        // An uneven background puts both dark and clear pixels under the text; on an empty screen,
        // a routine that clears on the second pass would also seem to restore it.
        for (int i = 0; i < 912; i += 3)
            FrameBuffer[i] = static_cast<u8>(i * 37);
        const std::vector<u8> before = Picture();
        // Row 10 is not a multiple of 8, so the glyphs straddle bands and the shifted masks are
        // tested too. The check after this call keeps a routine that draws nothing from passing.
        DrawText(3, 10, "HDG 270|", tall, PixelToggle, 0);
        EXPECT_NE(Picture(), before);
        DrawText(3, 10, "HDG 270|", tall, PixelToggle, 0);
        EXPECT_EQ(Picture(), before) << "tall " << int(tall);
    }
}

TEST(DrawTextCentered, StartsHalfTheWidthLeftInEightBits) {
    LcdClear();
    // Four characters of 8 columns are 32 wide, so the start is 78 - 16 = 62.
    DrawTextCentered(78, 30, "DONE", 0, PixelSet, 0);
    const auto centred = Picture();
    LcdClear();
    DrawText(62, 30, "DONE", 0, PixelSet, 0);
    EXPECT_EQ(Picture(), centred);

    // 57 - 60 wraps to 253: three columns of the first cell fall off the left.
    const char* fifteen = "COMMS ERROR 123";
    LcdClear();
    DrawTextCentered(57, 0, fifteen, 0, PixelSet, 0);
    const auto wrapped = Picture();
    LcdClear();
    DrawText(253, 0, fifteen, 0, PixelSet, 0);
    EXPECT_EQ(Picture(), wrapped);
    // Column 253 + 3 = 256 wraps to 0, so the left edge of the screen shows column 3 of the 'C'.
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(LcdGetPixel(0, u8(y)), ((TextFont[('C' - 32) * 8 + 3] >> y) & 1) != 0);
}

TEST(DrawText, StartPastTheRightWrapsInFromTheLeft) {
    const char* text = "ABCDEFGHIJKLMN";
    LcdClear();
    // Fourteen cells take columns 0 to 111 and all fit, so the reference picture has lost nothing
    // at the right.
    DrawText(0, 8, text, 1, PixelSet, 0);
    const PointSet whole = DarkPixels();
    LcdClear();
    DrawText(236, 8, text, 1, PixelSet, 0); // a caller's -20
    PointSet expected;
    // 236 + 20 = 256 wraps to 0: column 20 of the text lands on column 0 and the twenty before it
    // are dropped.
    for (const auto& [x, y] : whole)
        if (x >= 20) expected.insert({x - 20, y});
    EXPECT_EQ(DarkPixels(), expected);
}

TEST(DrawSmallText, HighlightFrom) {
    // Columns and rows of the glyphs of "1.13" at (10, 20).
    PointSet glyphs;
    const char* text = "1.13";
    // The small font has its top glyph row in bit 6, hence 0x40 >> r. Each cell is 6 columns wide
    // with the glyph in the first 5.
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 5; ++k)
            for (int r = 0; r < 7; ++r)
                if (SmallFont[(text[i] - 32) * 5 + k] & (0x40 >> r)) glyphs.insert({10 + 6 * i + k, 20 + r});

    LcdClear();
    DrawSmallText(10, 20, text, 100);
    EXPECT_EQ(DarkPixels(), glyphs);
    LcdClear();
    DrawSmallText(10, 20, text, 4); // at the length: no inversion either
    EXPECT_EQ(DarkPixels(), glyphs);

    // Four cells of 6 columns cover 10 to 33, and their 8 rows begin one above y, at 19. Inverted,
    // that box is dark except for the glyphs.
    PointSet all = Box(10, 19, 33, 26);
    for (const auto& p : glyphs)
        all.erase(p);
    LcdClear();
    DrawSmallText(10, 20, text, 0);
    EXPECT_EQ(DarkPixels(), all);

    // Character 2 starts at column 10 + 2 * 6 = 22: plain glyphs stand to its left, inverted cells
    // from there on.
    PointSet fromThird;
    for (const auto& p : glyphs)
        if (p.first < 22) fromThird.insert(p);
    for (const auto& p : all)
        if (p.first >= 22) fromThird.insert(p);
    LcdClear();
    DrawSmallText(10, 20, text, 2);
    EXPECT_EQ(DarkPixels(), fromThird);
}

TEST(DrawSmallText, InverseNeverClearsAndCentredStart) {
    // On a fully dark screen, clearing even one glyph pixel would lower the count below 114 * 64.
    std::memset(FrameBuffer, 0xFF, FrameBufferSize);
    DrawSmallText(0, 8, "ABC", 0);
    EXPECT_EQ(test::DarkCount(), 114 * 64);

    const char* seventeen = "WWW.EXAMPLE.AERO.";
    LcdClear();
    // Seventeen characters at 3 columns of half width each: 57 - 51 = 6.
    DrawSmallTextCentered(57, 40, seventeen, 100);
    const auto centred = Picture();
    LcdClear();
    DrawSmallText(6, 40, seventeen, 100);
    EXPECT_EQ(Picture(), centred);
}

TEST(DrawMediumDigits, CellsAdvanceByTwelve) {
    LcdClear();
    DrawMediumDigits(29, 10, "045");
    const auto together = Picture();
    LcdClear();
    DrawMediumDigits(29, 10, "0");
    DrawMediumDigits(41, 10, "4");
    // The space moves x from 41 to 53, where the third digit of the text stands.
    DrawMediumDigits(41, 10, " 5"); // a space draws nothing and advances
    EXPECT_EQ(Picture(), together);
    const PointSet dark = DarkPixels();
    ASSERT_FALSE(dark.empty());
    for (const auto& [x, y] : dark) {
        EXPECT_GE(y, 13); // the top three rows of the cell are blank
        EXPECT_LE(y, 33);
        EXPECT_TRUE(x >= 29 && x < 65);
    }
}

TEST(DrawBigDigits, DigitCellsAndTheDrawnSigns) {
    LcdClear();
    DrawBigDigits(15, 0, "359");
    const auto together = Picture();
    LcdClear();
    DrawBigDigits(15, 0, "3");
    DrawBigDigits(37, 0, "5");
    // The space advances a full 22 columns, so the 9 lands at 59, as the third digit does.
    DrawBigDigits(37, 0, " 9");
    EXPECT_EQ(Picture(), together);

    // +1.5: advances 14, 22, 12, 22.
    LcdClear();
    DrawBigDigits(2, 1, "+1.5");
    const auto signed15 = Picture();
    LcdClear();
    DrawBigDigits(2, 1, "+");
    DrawBigDigits(16, 1, "1");
    DrawBigDigits(38, 1, ".");
    DrawBigDigits(50, 1, "5");
    EXPECT_EQ(Picture(), signed15);

    LcdClear();
    DrawBigDigits(20, 10, "-");
    // The bar spans x to x + 11 and rows y + 13 to y + 16.
    EXPECT_EQ(DarkPixels(), Box(20, 23, 31, 26));
    LcdClear();
    DrawBigDigits(20, 10, "+");
    PointSet plus = Box(20, 23, 31, 26);
    for (const auto& p : Box(24, 19, 27, 30))
        plus.insert(p);
    EXPECT_EQ(DarkPixels(), plus);
    LcdClear();
    DrawBigDigits(20, 10, ".");
    PointSet dot = Box(23, 36, 25, 39);
    for (const auto& p : Box(22, 37, 22, 38))
        dot.insert(p);
    for (const auto& p : Box(26, 37, 26, 38))
        dot.insert(p);
    EXPECT_EQ(DarkPixels(), dot);

    // A minus reaching past the left edge clips like the glyphs do.
    LcdClear();
    // The bar runs from 250 to 261. Columns 250 to 255 are off the screen and 256 to 261 come
    // round to 0 to 5.
    DrawBigDigits(250, 0, "-");
    EXPECT_EQ(DarkPixels(), Box(0, 13, 5, 16));
}

TEST(DrawIcon, ReplacesExactlyItsBands) {
    for (u8 icon = 0; icon < 8; ++icon) {
        // The fill pattern shows up both a byte written outside the icon and one left unwritten
        // inside it.
        std::memset(FrameBuffer, 0xA5, FrameBufferSize);
        DrawIcon(icon);
        const int firstBand = icon == 4 ? 1 : 2;
        // The strip holds four icons side by side, 128 bytes to a band, and the second four start
        // at byte 512. Icon 5 begins at 544 and its second band at 672.
        const int source = (icon < 4 ? 0 : 512) + (icon % 4) * 32;
        for (int band = 0; band < 8; ++band)
            for (int x = 0; x < LcdWidth; ++x) {
                const int r = band - firstBand;
                const bool inside = r >= 0 && r < 4 && x >= 4 && x < 36;
                const u8 expected = inside ? IconStrip[source + r * 128 + (x - 4)] : 0xA5;
                ASSERT_EQ(FrameBuffer[band * LcdWidth + x], expected)
                    << "icon " << int(icon) << " band " << band << " x " << x;
            }
    }
}

TEST(TextRoutines, CodesWithoutGlyphsDrawBlankCellsAndKeepTheAdvance) {
    LcdClear();
    // The literal is split because a hex escape takes in every hex digit after it, and 'A' is one.
    // The six cells put the letters at columns 0, 16 and 40.
    DrawText(0, 0,
             "A\x01"
             "A\x80\xff"
             "A",
             0, PixelSet, 0);
    PointSet expected = GlyphPixels('A', 0, 0);
    for (const auto& p : GlyphPixels('A', 16, 0))
        expected.insert(p);
    for (const auto& p : GlyphPixels('A', 40, 0))
        expected.insert(p);
    EXPECT_EQ(DarkPixels(), expected);

    LcdClear();
    DrawText(0, 0, "\x90", 0, PixelSet, 1); // inverse: a blank cell is a dark block
    EXPECT_EQ(DarkPixels(), Box(0, 0, 7, 7));

    LcdClear();
    DrawSmallText(0, 10, "\x05\xc8", 100);
    // ':' is 58 - 48 = 10, the blank entry, so it passes the range check and draws nothing dark.
    // '/' becomes -1, which wraps to 255 and is refused.
    DrawMediumDigits(0, 20, "/:A\xff");
    DrawBigDigits(0, 20, "A,\xff");
    DrawIcon(8);
    DrawIcon(255);
    EXPECT_TRUE(DarkPixels().empty());

    LcdClear();
    DrawSmallText(0, 10,
                  "\x05"
                  "1",
                  100);
    const auto shifted = Picture();
    LcdClear();
    DrawSmallText(6, 10, "1", 100);
    EXPECT_EQ(Picture(), shifted);
    LcdClear();
    // A code without a large glyph still advances 22 columns, like a digit.
    DrawBigDigits(0, 0, "A7");
    const auto big = Picture();
    LcdClear();
    DrawBigDigits(22, 0, "7");
    EXPECT_EQ(Picture(), big);
}

} // namespace
} // namespace zeph
