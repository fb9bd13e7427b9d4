/*
 * Checks the compass displays piece by piece, then as whole screens through CompassDisplay: the
 * rose card, the heading bug, the tilt tag, the heading tape and the FROM layout. The drawing
 * tests call test::DisplayFixture first, set state globals such as Heading and CompassStyle, draw,
 * and compare a region of the screen with the expected text drawn alone by DrawnAlone.
 * RegionDifference gives an empty string when the two regions agree, so a failure prints the
 * difference it found. Single LcdGetPixel checks tie some of the drawings to absolute screen
 * positions.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/state.h"
#include "displays/compass.h"
#include "displays/rose.h"
#include "displays/tests/test_util.h"
#include "lcd/framebuffer.h"
#include "lcd/shapes.h"
#include "lcd/text.h"

namespace zeph {
namespace {

using test::DrawnAlone;
using test::Picture;
using test::RegionDifference;
using test::Snapshot;

// Lists the set columns of one row of the 64-column card as text, so that a mismatch prints
// readable column numbers.
std::string RoseRow(int py) {
    std::string cols;
    for (int px = 0; px < 64; ++px) {
        // A byte holds eight rows of one column, lowest bit uppermost: row 11, column 9 is bit 3
        // of byte 1 * 64 + 9 = 73.
        if ((RoseBitmap[(py / 8) * 64 + px] >> (py % 8)) & 1) cols += std::to_string(px) + " ";
    }
    return cols;
}

// Builds the same text as RoseRow for the columns a to b, both included. The space after each
// number, the last one too, lets spans be joined with + and still match.
std::string Span(int a, int b) {
    std::string cols;
    for (int x = a; x <= b; ++x)
        cols += std::to_string(x) + " ";
    return cols;
}

TEST(RoseBitmap, TellingRowsOfTheCard) {
    EXPECT_EQ(RoseRow(0), Span(27, 28) + Span(32, 33));
    EXPECT_EQ(RoseRow(3), Span(27, 30) + Span(32, 33));
    EXPECT_EQ(RoseRow(4), Span(23, 25) + Span(27, 33) + Span(35, 39));
    EXPECT_EQ(RoseRow(6), Span(18, 25) + Span(27, 28) + Span(31, 33) + Span(35, 44));
    EXPECT_EQ(RoseRow(9),
              Span(8, 10) + Span(14, 18) + Span(27, 28) + Span(32, 33) + Span(44, 48) + Span(52, 54));
    EXPECT_EQ(RoseRow(11), Span(9, 15) + Span(47, 53));
    EXPECT_EQ(RoseRow(20), Span(5, 8) + Span(54, 57));
    EXPECT_EQ(RoseRow(31), Span(4, 8) + Span(54, 55) + Span(58, 59) + Span(62, 63));
    EXPECT_EQ(RoseRow(63), "");
}

TEST(Rose, UprightAtHeadingZeroAndTurnedWithTheHeading) {
    test::DisplayFixture();
    // Table angle 359 is the identity turn: C 255, S 0, so the card shows
    // slightly shrunk about (47, 32), and card row 0 (the top of the N) is screen row 1.
    DrawRose(359);
    // Card columns 27 and 28 of row 0 land 16 further right, on 43 and 44; column 29 is clear in
    // the card, so 45 must be clear too.
    EXPECT_TRUE(LcdGetPixel(43, 1) && LcdGetPixel(44, 1) && !LcdGetPixel(45, 1));
    EXPECT_FALSE(LcdGetPixel(15, 30));
    const Picture upright = Snapshot();
    test::DisplayFixture();
    // Two whole turns more must give the same picture, so the angle is taken modulo 360.
    DrawRose(359 + 720);
    EXPECT_EQ(RegionDifference(Snapshot(), upright, 0, 0, 113, 63), "");
    // Heading 90: E at the top and N at the left, its top on the window's left edge.
    test::DisplayFixture();
    // The table angle runs against the heading: 359 - 90 = 269.
    DrawRose(269);
    EXPECT_TRUE(LcdGetPixel(16, 35) && LcdGetPixel(16, 36) && !LcdGetPixel(16, 37));
}

// One heading and bug pair with the expected BugLeft and BugRight flags and the distance between
// them in degrees, 0 to 180.
struct BugCase {
    i32 heading, bug;
    u8 left, right;
    i32 offset;
};

// The bug lies on the side of the shorter way round: from 10 to 330 it is 40 degrees left, not 320
// right. At exactly 180 both ways are equal, and the cases fix the choice: left when the bug's
// number is the larger, right when it is the smaller. On equal directions neither flag is set.
TEST(BugDirection, ShorterWayAndDistance) {
    const BugCase cases[] = {
        {10, 330, 1, 0, 40},
        {330, 10, 0, 1, 40},
        {100, 280, 1, 0, 180},
        {280, 100, 0, 1, 180},
        {0, 180, 1, 0, 180},
        {180, 0, 0, 1, 180},
        {100, 103, 0, 1, 3},
        {100, 99, 1, 0, 1},
        {100, 100, 0, 0, 0},
        {359, 0, 0, 1, 1},
        {0, 359, 1, 0, 1},
        {90, 269, 0, 1, 179},
        {90, 271, 1, 0, 179},
        // received values beyond a turn count as the same direction: 65535 is
        // 15 degrees, INT_MIN 232 and INT_MAX 127
        {370, 10, 0, 0, 0},
        {65535, 15, 0, 0, 0},
        {INT_MIN, INT_MAX, 1, 0, 105},
    };
    for (const BugCase& c : cases) {
        test::DisplayFixture();
        Heading = c.heading;
        HeadingBug = c.bug;
        UpdateBugDirection();
        EXPECT_EQ(BugLeft, c.left) << c.heading << " to " << c.bug;
        EXPECT_EQ(BugRight, c.right) << c.heading << " to " << c.bug;
        EXPECT_EQ(BugOffset, c.offset) << c.heading << " to " << c.bug;
    }
}

// The arrow count is half the offset rounded down, at most 5: an offset of 3 gives one arrow, 9
// gives four and 40 gives five. Left arrows start at column 32 and step 8 columns towards the
// edge; right arrows start at 75 and step the other way. The number is padded with spaces to three
// places.
TEST(BugReadout, ArrowsOnePerTwoDegreesUpToFive) {
    struct Case {
        i32 heading, bug;
        const char* readout;
        const char* arrow;
        int xs[5];
        // Says how many entries of xs are in use; the remaining ones are zero and must not be
        // drawn as arrows at column 0.
        int count;
    };
    const Case cases[] = {
        {10, 330, "330|", "<", {32, 24, 16, 8, 0}, 5},
        {100, 103, "103|", ">", {75}, 1},
        {100, 101, "101|", ">", {}, 0},
        {100, 100, "100|", ">", {}, 0},
        {100, 94, " 94|", "<", {32, 24, 16}, 3},
        {5, 0, "  0|", "<", {32, 24}, 2},
        {200, 209, "209|", ">", {75, 83, 91, 99}, 4},
    };
    for (const Case& c : cases) {
        test::DisplayFixture();
        Heading = c.heading;
        HeadingBug = c.bug;
        // Must come before DrawBugReadout, which draws from the direction and offset left here and
        // has BugOffset back at 0 when it ends. A second draw therefore needs a new update.
        UpdateBugDirection();
        DrawBugReadout();
        EXPECT_EQ(BugOffset, 0);
        // DrawnAlone has to leave the screen as it found it, because the snapshot of the tested
        // drawing is taken only after this call.
        const Picture want = DrawnAlone([&] {
            DrawTextCentered(57, 57, c.readout, 0, PixelSet, 0);
            for (int i = 0; i < c.count; ++i)
                DrawText(static_cast<u8>(c.xs[i]), 57, c.arrow, 0, PixelSet, 0);
        });
        EXPECT_EQ(RegionDifference(Snapshot(), want, 0, 0, 113, 63), "") << c.heading << " to " << c.bug;
    }
}

// Modes 0 and 1 share a tag, and every mode from 4 up to 255 must draw nothing at all.
TEST(TiltTag, TagForEachCompensationMode) {
    const char* tags[] = {"2D", "2D", "3A", "3G", nullptr, nullptr};
    for (int mode = 0; mode < 256; ++mode) {
        test::DisplayFixture();
        TiltComp = static_cast<u8>(mode);
        DrawTiltTag();
        // The bound keeps the lookup inside the six entries of tags.
        const char* tag = mode < 6 ? tags[mode] : nullptr;
        const Picture want = DrawnAlone([&] {
            if (tag != nullptr) DrawText(0, 57, tag, 0, PixelToggle, 0);
        });
        ASSERT_EQ(RegionDifference(Snapshot(), want, 0, 0, 113, 63), "") << "mode " << mode;
    }
}

// The tag toggles pixels instead of setting them, so it stays readable over a dark background.
TEST(TiltTag, InvertsWhatLiesUnderIt) {
    test::DisplayFixture();
    TiltComp = 3;
    LcdFillBox(0, 57, 20, 63, PixelSet);
    DrawTiltTag();
    const Picture want = DrawnAlone([] {
        LcdFillBox(0, 57, 20, 63, PixelSet);
        DrawText(0, 57, "3G", 0, PixelToggle, 0);
    });
    EXPECT_EQ(RegionDifference(Snapshot(), want, 0, 0, 113, 63), "");
    // The expected picture is toggled in the same way, so this direct read is what shows that a
    // stroke really turns clear.
    EXPECT_FALSE(LcdGetPixel(1, 57)); // a dark stroke of the 3 over the dark box
}

// Style 0 gives plain numbers, style 1 letters at the four cardinals and numbers elsewhere, style
// 2 a name at each 30-degree step, and style 3 the cardinals alone, with null for the other steps.
TEST(TapeLabel, NamesNumbersOrNoneByStyle) {
    struct Case {
        u8 style;
        i32 norm;
        const char* label; // null: none
    };
    const Case cases[] = {
        {0, 0, "0"},       {0, 90, "90"},   {0, 330, "330"}, {1, 0, "N"},     {1, 30, "30"},
        {1, 270, "W"},     {1, 300, "300"}, {2, 0, "N"},     {2, 30, "NNE"},  {2, 60, "ENE"},
        {2, 120, "ESE"},   {2, 150, "SSE"}, {2, 180, "S"},   {2, 210, "SSW"}, {2, 240, "WSW"},
        {2, 300, "WNW"},   {2, 330, "NNW"}, {3, 0, "N"},     {3, 90, "E"},    {3, 30, nullptr},
        {3, 330, nullptr},
    };
    for (const Case& c : cases) {
        char number[32];
        const char* got = TapeLabel(c.style, c.norm, number);
        if (c.label == nullptr) {
            EXPECT_EQ(got, nullptr) << int(c.style) << " " << c.norm;
        } else {
            ASSERT_NE(got, nullptr) << int(c.style) << " " << c.norm;
            EXPECT_STREQ(got, c.label) << int(c.style) << " " << c.norm;
        }
    }
}

// The label rows 0..14 of one label on the tape, against the label drawn alone.
void ExpectTapeLabel(u8 centre, const char* text, int x0, int x1) {
    // x0 to x1 bound the columns compared, so that neighbouring labels on the tape don't count as
    // differences.
    const Picture got = Snapshot();
    const Picture want = DrawnAlone([&] { DrawTextCentered(centre, 0, text, 1, PixelSet, 0); });
    EXPECT_EQ(RegionDifference(got, want, x0, 0, x1, 14), "") << text << " centred on " << int(centre);
}

// One degree is one column. The tick of the current heading stands at column 57 and its label is
// centred on 58, so 30 degrees either way gives 28 and 88.
TEST(HeadingTape, LabelsAtHeadingZero) {
    test::DisplayFixture();
    Heading = 0;
    CompassStyle = CompassCard1;
    DrawHeadingTape();
    EXPECT_TRUE(LcdGetPixel(57, 15) && LcdGetPixel(57, 16)); // tick of 0 degrees
    EXPECT_FALSE(LcdGetPixel(56, 16));
    ExpectTapeLabel(58, "N", 50, 65);
    ExpectTapeLabel(28, "NNW", 10, 40);
    ExpectTapeLabel(88, "NNE", 75, 103);
    // 300 degrees is 60 left of the centre, 58 - 60 = -2, which as a u8 is 254; the text must
    // still show its end at the left edge.
    ExpectTapeLabel(static_cast<u8>(-2), "WNW", 0, 9); // only its end shows
    ExpectTapeLabel(118, "ENE", 104, 113);             // only its first letter shows
}

// The tape has to run on across north: 360 lies one degree ahead of 359, so its tick and label
// move one column right, to 58 and 59.
TEST(HeadingTape, LabelsAtHeading359) {
    test::DisplayFixture();
    Heading = 359;
    CompassStyle = CompassCard1;
    DrawHeadingTape();
    EXPECT_TRUE(LcdGetPixel(58, 15) && LcdGetPixel(58, 16)); // deg 360
    ExpectTapeLabel(59, "N", 50, 66);
    ExpectTapeLabel(89, "NNE", 75, 103);
    ExpectTapeLabel(29, "NNW", 10, 40);
}

TEST(HeadingTape, HalfCardinalsOnlyInCard2) {
    for (u8 style : {u8{2}, u8{3}}) {
        test::DisplayFixture();
        Heading = 0;
        CompassStyle = style;
        DrawHeadingTape();
        const Picture got = Snapshot();
        // 45 degrees from the centre puts the label on 58 + 45 = 103 and would put a tick on 57 +
        // 45 = 102.
        const Picture ne = DrawnAlone([] { DrawTextCentered(103, 0, "NE", 1, PixelSet, 0); });
        const bool shown = RegionDifference(got, ne, 95, 0, 110, 14).empty();
        EXPECT_EQ(shown, style == 3) << "style " << int(style);
        EXPECT_FALSE(LcdGetPixel(102, 15)); // no tick at 45 degrees
    }
}

// The reciprocal is the heading plus 180, wrapped at 360 and written with three digits: 200 gives
// 380, shown as 020, and 180 gives 000.
TEST(CompassLayout, FromShowsTheReciprocal) {
    struct Case {
        i32 heading;
        const char* digits;
    };
    for (const Case& c : {Case{200, "020"}, Case{179, "359"}, Case{0, "180"}, Case{180, "000"}}) {
        test::DisplayFixture();
        Heading = c.heading;
        FromModeActive = 1;
        CompassDisplay();
        const Picture want = DrawnAlone([&] { DrawBigDigits(15, 25, c.digits); });
        EXPECT_EQ(RegionDifference(Snapshot(), want, 15, 25, 80, 56), "") << c.heading;
    }
}

// Style 4 moves the mark and the letter to the upper right, but FROM mode overrides it and brings
// back the usual places. Any nonzero TrueHeading selects T, as the case with 7 shows.
TEST(CompassLayout, DegreeMarkAndMagneticOrTrueLetter) {
    struct Case {
        u8 style, from, trueHeading;
        u8 markX, markY, letterX, letterY;
        const char* letter;
    };
    const Case cases[] = {
        {2, 0, 0, 85, 22, 94, 41, "M"}, {2, 0, 1, 85, 22, 94, 41, "T"}, {0, 0, 7, 85, 22, 94, 41, "T"},
        {4, 0, 0, 88, 2, 97, 12, "M"},  {4, 0, 1, 88, 2, 97, 12, "T"},  {4, 1, 1, 85, 22, 94, 41, "T"},
    };
    for (const Case& c : cases) {
        test::DisplayFixture();
        CompassStyle = c.style;
        FromModeActive = c.from;
        TrueHeading = c.trueHeading;
        Heading = 123;
        CompassDisplay();
        const Picture got = Snapshot();
        const Picture mark = DrawnAlone([&] { DrawText(c.markX, c.markY, "o", 1, PixelSet, 0); });
        const Picture letter = DrawnAlone([&] { DrawText(c.letterX, c.letterY, c.letter, 1, PixelSet, 0); });
        // Only the 8 by 16 cell of each character is compared, since the rest of the screen holds
        // the heading itself.
        EXPECT_EQ(RegionDifference(got, mark, c.markX, c.markY, c.markX + 7, c.markY + 15), "")
            << "style " << int(c.style) << " from " << int(c.from);
        EXPECT_EQ(RegionDifference(got, letter, c.letterX, c.letterY, c.letterX + 7, c.letterY + 15), "")
            << "style " << int(c.style) << " from " << int(c.from) << " true " << int(c.trueHeading);
    }
}

TEST(CompassLayout, RoseOmitsTheBugAndItsTiltTag) {
    test::DisplayFixture();
    CompassStyle = CompassRose;
    Heading = 10;
    HeadingBug = 330;
    HeadingBugOn = 1;
    TiltComp = 2;
    CompassDisplay();
    // Row 60 crosses the text rows that start at 57. Outside the rose's columns 16 to 80 it must
    // stay clear, where the tag at column 0 and the bug's outer arrows at 0 and 8 would otherwise
    // stand.
    for (int x = 0; x < 114; ++x)
        EXPECT_FALSE(LcdGetPixel(static_cast<u8>(x), 60) && (x < 16 || x > 80)) << x;
    // Every style of 4 or more takes the rose.
    const Picture rose = Snapshot();
    // HeadingBug and TiltComp are left as the fixture has them, yet the picture must equal the
    // first one, so neither may affect the rose.
    test::DisplayFixture();
    CompassStyle = 200;
    Heading = 10;
    HeadingBugOn = 1;
    CompassDisplay();
    EXPECT_EQ(RegionDifference(Snapshot(), rose, 0, 0, 113, 63), "");
}

} // namespace
} // namespace zeph
