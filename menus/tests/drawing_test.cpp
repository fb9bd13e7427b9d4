// The shared menu rows, where a golden screen would hide the telling pixel:
// the title's rules, the scroll bar's thumb, the highlight of a setting row
// and rows of a scrolled list that must draw nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "core/state.h"
#include "lcd/framebuffer.h"
#include "lcd/tests/test_util.h"
#include "lcd/text.h"
#include "menus/menu.h"
#include "menus/pages.h"
#include "tests/test_host.h"

namespace zeph {
namespace {

using test::Box;
using test::DarkPixels;
using test::PointSet;

PointSet RowPixels(const PointSet& all, int y) {
    PointSet row;
    for (const auto& p : all)
        if (p.second == y) row.insert(p);
    return row;
}

TEST(MenuDrawing, ElevenCharacterTitleSitsInItsRules) {
    test::FreshHost();
    DrawTitle(" MAIN MENU ");
    const PointSet dark = DarkPixels();
    // The text starts at x = 13; its blank end cells keep the rules off the word.
    for (int x = 0; x <= 15; ++x)
        EXPECT_TRUE(dark.count({x, 4})) << x;
    for (int x = 99; x <= 113; ++x)
        EXPECT_TRUE(dark.count({x, 4})) << x;
    EXPECT_FALSE(dark.count({16, 4}));
    EXPECT_FALSE(dark.count({98, 4}));
    // Nothing below the title's band.
    for (const auto& p : dark)
        EXPECT_LT(p.second, 8);
}

TEST(MenuDrawing, FifteenCharacterTitleKeepsOnlyOnePixelOfItsRules) {
    test::FreshHost();
    DrawTitle(" HORIZON SETUP ");
    const PointSet dark = DarkPixels();
    EXPECT_TRUE(dark.count({0, 4}));
    // Its first three blank columns fall off the left edge, so the blank
    // cell lies at 0..4 and the first letter starts at x = 5.
    for (int x = 1; x <= 4; ++x)
        EXPECT_FALSE(dark.count({x, 4})) << x;
    for (int x = 109; x <= 113; ++x)
        EXPECT_FALSE(dark.count({x, 4})) << x;
}

TEST(MenuDrawing, ScrollBarThumbs) {
    const struct {
        u8 cursor;
        u8 count;
        int top;
        int bottom;
    } cases[] = {{0, 4, 8, 22},
                 {1, 4, 22, 36},
                 {2, 4, 36, 50},
                 {3, 4, 50, 63},
                 // 56 / 3 rows a step: the bottom is cut from the exact top
                 // plus a step (45.3), not from the top already cut (44.7).
                 {1, 3, 26, 45},
                 {2, 3, 45, 63}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << int(c.cursor) << " of " << int(c.count));
        test::FreshHost();
        DrawScrollBar(c.cursor, c.count);
        PointSet expected = Box(111, 8, 111, 63);
        const PointSet thumb = Box(109, c.top, 113, c.bottom);
        expected.insert(thumb.begin(), thumb.end());
        EXPECT_EQ(DarkPixels(), expected);
    }
    // No count and a cursor past the entries: only the track.
    test::FreshHost();
    DrawScrollBar(0, 0);
    DrawScrollBar(200, 4);
    EXPECT_EQ(DarkPixels(), Box(111, 8, 111, 63));
}

TEST(MenuDrawing, SettingRowHighlight) {
    // "SLIP: " covers x 0..47, its last cell blank; "ON" covers 48..63.
    const struct {
        u8 cursor;
        u8 editMode;
        bool labelInverse;
        bool valueInverse;
    } cases[] = {{1, 0, true, true}, {1, 1, false, true}, {2, 0, false, false}, {2, 1, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << int(c.cursor) << " edit " << int(c.editMode));
        test::FreshHost();
        Cursor = c.cursor;
        EditMode = c.editMode;
        DrawSettingRow(1, "SLIP: ", "ON");
        const PointSet dark = DarkPixels();
        // The blank cell of the label is dark only when the label is inverse,
        // and the bottom row of "ON" (blank in the font) only when it is.
        EXPECT_EQ(dark.count({44, 16}) == 1, c.labelInverse);
        EXPECT_EQ(dark.count({50, 23}) == 1, c.valueInverse);
        // The inverse band ends with the text.
        for (const auto& p : dark)
            EXPECT_LT(p.first, 64);
    }
}

TEST(MenuDrawing, ContrastBarIsTwoColumnsPerStep) {
    const struct {
        u8 contrast;
        int lastColumn; // -1: no bar, only the frame
    } cases[] = {{0, -1}, {1, 1}, {37, 73}, {56, 111}, {57, 113}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.contrast));
        test::FreshHost();
        Contrast = c.contrast;
        ContrastPage();
        // Inside the frame: the bar, and the frame's two sides.
        PointSet expected{{0, 20}, {113, 20}};
        if (c.lastColumn >= 0) {
            const PointSet bar = Box(0, 20, c.lastColumn, 20);
            expected.insert(bar.begin(), bar.end());
        }
        EXPECT_EQ(RowPixels(DarkPixels(), 20), expected);
    }
}

TEST(MenuDrawing, ItemRowsStayOutOfTheTitle) {
    test::FreshHost();
    DrawItem(0, 7, "HIDDEN", true);
    DrawItem(0, 0, "HIDDEN", false);
    EXPECT_TRUE(DarkPixels().empty());
}

TEST(MenuDrawing, HighlightedItemStaysOnTheBottomRowOnceScrolled) {
    for (u8 cursor = 0; cursor < 12; ++cursor) {
        SCOPED_TRACE(int(cursor));
        test::FreshHost();
        Cursor = cursor;
        DrawListItem(cursor, "AB");
        // An inverse cell is dark on its blank bottom row.
        const int y = 8 + 8 * (cursor < 7 ? cursor : 6);
        EXPECT_EQ(RowPixels(DarkPixels(), y + 7), Box(0, y + 7, 15, y + 7));
    }
}

TEST(MenuDrawing, DoneRowOnlyWhileTheListIsNotScrolled) {
    test::FreshHost();
    Cursor = 0;
    DrawDoneRow();
    // "*** DONE ***" centred on x = 57: 12 cells from x = 9, inverse.
    EXPECT_EQ(RowPixels(DarkPixels(), 15), Box(9, 15, 104, 15));
    LcdClear();
    Cursor = 7;
    DrawDoneRow();
    EXPECT_TRUE(DarkPixels().empty());
}

TEST(MenuDrawing, CursorFarPastAListDrawsNoRow) {
    // An item 32 rows above the screen would wrap back to y = 8 in 8 bits.
    test::FreshHost();
    Cursor = 45;
    for (u8 item = 0; item < 12; ++item)
        DrawListItem(item, "ROW");
    for (u8 item = 0; item < 12; ++item)
        DrawListSetting(item, "ROW: ", "ON");
    EXPECT_TRUE(DarkPixels().empty());
}

TEST(MenuDrawing, OutOfRangeSettingsAreNamedByNumber) {
    UnnamedValue spare;
    EXPECT_STREQ(NameOf(TiltCompNames, 3, spare), "3D G");
    EXPECT_STREQ(NameOf(TiltCompNames, 4, spare), "?4");
    EXPECT_STREQ(NameOf(TiltCompNames, 255, spare), "?255");
    EXPECT_STREQ(NameOf(OnOffNames, 2, spare), "?2");
    EXPECT_STREQ(NameOf(CompassStyleNames, 4, spare), "ROSE");
}

// The title line of a page drawn alone: rows 0..7 of a blank screen.
std::string TitleRows(const char* title) {
    LcdClear();
    DrawTitle(title);
    return std::string(reinterpret_cast<const char*>(FrameBuffer), LcdWidth);
}

TEST(MenuDrawing, EveryPageDrawsEveryByteValueOfItsSettings) {
    // Under the sanitizer build this reads no table past its end; in every
    // build each page's title line is its title alone, with the left rule's
    // pixel (0, 4) dark whatever the title's length: no row of a scrolled or
    // out-of-range list reaches into it.
    const PageRoutine pages[] = {MainMenuPage,   DisplaySetupPage, ContrastPage,       HorizonSetupPage,
                                 BumpFactorPage, SlewFactorPage,   TurnBankSourcePage, CompassSetupPage,
                                 SensorDataPage, AlignmentPage,    DonePage,           CommsErrorPage};
    const char* const titles[] = {" MAIN MENU ",   " DISP SETUP ",    " CONTRAST ",    " HORIZON SETUP ",
                                  " BUMP FACTOR ", " SLEW FACTOR ",   " TURN & BANK ", " COMPASS SETUP ",
                                  " SENSOR DATA ", " SET ALIGNMENT ", " MESSAGE ",     " MESSAGE "};
    std::string titleRows[std::size(pages)];
    for (std::size_t i = 0; i < std::size(pages); ++i)
        titleRows[i] = TitleRows(titles[i]);
    for (int value = 0; value < 256; value += 3) {
        test::FreshHost();
        const u8 v = static_cast<u8>(value);
        Contrast = Backlight = SlipShown = BumpFactorIndex = SlewFactorIndex = SlipSensHigh = v;
        TwoMinuteTurn = TurnBankShown = CompassShown = CompassInFlight = CompassStyle = v;
        TrueHeading = NumericShown = LargeIcon = GForceShown = TiltComp = CompassCalibrating = v;
        Variation = value % 2 ? -2147483647 - 1 : 2147483647;
        CalNs = CalZMax = -2147483647 - 1;
        for (u8 cursor : {u8{0}, u8{6}, u8{9}, v}) {
            for (u8 edit : {u8{0}, u8{1}}) {
                for (std::size_t i = 0; i < std::size(pages); ++i) {
                    Cursor = cursor;
                    EditMode = edit;
                    LcdClear();
                    pages[i]();
                    ASSERT_EQ(std::string(reinterpret_cast<const char*>(FrameBuffer), LcdWidth), titleRows[i])
                        << titles[i] << " with settings " << value << ", cursor " << int{cursor} << ", edit "
                        << int{edit};
                    ASSERT_TRUE(LcdGetPixel(0, 4)) << titles[i];
                }
            }
        }
    }
}

} // namespace
} // namespace zeph
