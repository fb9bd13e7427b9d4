/*
 * Draws the parts of the attitude display one at a time and checks the pixels they leave in the
 * frame buffer. A test runs a fixture, sets the state globals, calls one drawing function and then
 * reads single pixels or compares the screen with a picture built from text and box primitives.
 * The fixture has to come before the state is set. Where a part clears its own background, the
 * buffer is first filled with set pixels so that the clearing shows. RotatePoint and
 * TurnMarkerColumn are checked by their return values instead.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "core/state.h"
#include "displays/angles.h"
#include "displays/attitude.h"
#include "displays/tests/rotation_cases.h"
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

// Only the horizon, the ladder and the aircraft symbol.
void HorizonOnly(i32 bank, i32 pitch) {
    // The fixture runs before the assignments, so that they have the last word on what is drawn.
    test::DisplayFixture();
    SlipShown = 0;
    TurnBankShown = 0;
    NumericShown = 0;
    GForceShown = 0;
    Bank = bank;
    Pitch = pitch;
    DrawHorizon();
}

// Both end columns are included, and the defaults cover the whole width of 114. Callers narrow the
// range where the aircraft symbol or a rung would break up the row.
bool RowAll(int y, bool set, int x0 = 0, int x1 = 113) {
    for (int x = x0; x <= x1; ++x)
        if (LcdGetPixel(static_cast<u8>(x), static_cast<u8>(y)) != set) return false;
    return true;
}

// Columns 0..30 and 84..113 are clear of the aircraft symbol.
TEST(Horizon, LevelSplitsTheScreenAtRow32WithTheLadderRungs) {
    HorizonOnly(0, 0);
    for (int y = 0; y < 64; ++y) {
        const bool ground = y >= 32;
        EXPECT_TRUE(RowAll(y, ground, 0, 30)) << "row " << y;
        EXPECT_TRUE(RowAll(y, ground, 84, 113)) << "row " << y;
    }
    // Rungs lie every 10 rows from the horizon and cover columns 38..76, in the opposite colour to
    // what is behind them: set in the sky, clear in the ground. Checking columns 37 and 77 pins
    // down both ends.
    for (int y : {22, 12, 2}) {
        // Column 57 of row 22 lies under the symbol's fin, which toggles it.
        EXPECT_TRUE(RowAll(y, true, 38, 56) && RowAll(y, y != 22, 57, 57) && RowAll(y, true, 58, 76))
            << "sky rung " << y;
        EXPECT_FALSE(LcdGetPixel(37, static_cast<u8>(y)));
        EXPECT_FALSE(LcdGetPixel(77, static_cast<u8>(y)));
    }
    for (int y : {42, 52, 62}) {
        EXPECT_TRUE(RowAll(y, false, 38, 76)) << "ground rung " << y;
        EXPECT_TRUE(LcdGetPixel(37, static_cast<u8>(y)));
        EXPECT_TRUE(LcdGetPixel(77, static_cast<u8>(y)));
    }
}

TEST(Horizon, LineOffTheScreenGivesAllGroundOrAllSky) {
    // The level line is on row 32 and moves down one row for each unit of pitch, so -33 puts it on
    // row -1 and 32 on row 64, each the first position off the screen.
    HorizonOnly(0, -33);
    EXPECT_TRUE(RowAll(0, true) && RowAll(63, true) && RowAll(5, true, 0, 30));
    HorizonOnly(0, 32);
    EXPECT_TRUE(RowAll(63, false) && RowAll(0, false, 0, 30) && RowAll(40, false, 0, 30));
}

TEST(Horizon, LineOnTheCornerRowFillsNothing) {
    // 32 + 31 is row 63, the last one. The line itself is set there, and the fill must not spill
    // into the sky from a corner that the line already covers.
    HorizonOnly(0, 31);
    EXPECT_TRUE(RowAll(63, true));
    EXPECT_TRUE(RowAll(62, false, 0, 30));
    EXPECT_TRUE(RowAll(62, false, 84, 113));
}

// The ground is filled from the corner the bank chooses; the opposite corner
// stays sky.
struct CornerCase {
    i32 bank;
    int groundX, groundY, skyX, skyY;
};

TEST(Horizon, GroundIsFilledFromTheCornerTheBankChooses) {
    // A positive bank has the ground on the left, low at 45 and high at 135, and a negative bank
    // mirrors it. At 180 either way the ground is on top. The cases at 89 and 90 cover the
    // near-vertical and vertical line, where the two sides are told apart by column alone.
    const CornerCase cases[] = {
        {45, 2, 61, 111, 2},   {135, 2, 2, 111, 61}, {-45, 111, 61, 2, 2},  {-135, 111, 2, 2, 61},
        {120, 5, 5, 108, 58},  {180, 5, 2, 5, 61},   {-180, 5, 2, 5, 61},   {89, 2, 40, 111, 40},
        {-89, 111, 40, 2, 40}, {90, 2, 40, 111, 40}, {-90, 111, 40, 2, 40},
    };
    for (const CornerCase& c : cases) {
        HorizonOnly(c.bank, 0);
        EXPECT_TRUE(LcdGetPixel(static_cast<u8>(c.groundX), static_cast<u8>(c.groundY))) << "bank " << c.bank;
        EXPECT_FALSE(LcdGetPixel(static_cast<u8>(c.skyX), static_cast<u8>(c.skyY))) << "bank " << c.bank;
    }
}

TEST(Horizon, BankBeyondHalfATurnDrawsAsTheSameAttitude) {
    for (i32 bank : {45, -45, 135, -135, 100, -100}) {
        HorizonOnly(bank, 5);
        // Taken before the next HorizonOnly call, which draws over the same frame buffer. A bank
        // of 45 is then compared with 405 and -675.
        const Picture inRange = Snapshot();
        HorizonOnly(bank + 360, 5);
        EXPECT_EQ(RegionDifference(Snapshot(), inRange, 0, 0, 113, 63), "") << "bank " << bank + 360;
        HorizonOnly(bank - 720, 5);
        EXPECT_EQ(RegionDifference(Snapshot(), inRange, 0, 0, 113, 63), "") << "bank " << bank - 720;
    }
}

TEST(Horizon, HugePitchIsAllGroundOrAllSky) {
    // INT_MIN has no positive counterpart in an i32, so the extremes show up pitch arithmetic that
    // overflows and flips ground and sky. The second case does the same with the aircraft almost
    // inverted.
    HorizonOnly(30, INT_MIN);
    EXPECT_TRUE(RowAll(0, true) && RowAll(63, true));
    HorizonOnly(-170, INT_MAX);
    EXPECT_TRUE(RowAll(63, false) && RowAll(0, false));
}

// Row y over columns x0.. as '#' for set and '.' for clear pixels.
std::string RowText(int y, int x0, int x1) {
    std::string row;
    for (int x = x0; x <= x1; ++x)
        row += LcdGetPixel(static_cast<u8>(x), static_cast<u8>(y)) ? '#' : '.';
    return row;
}

// The bank's sine and cosine are kept in single precision and the rotated
// ends truncated from the exact products: sin 30 degrees is exactly 0.5 as a
// float (a double gives 0.49999999999999994 and ends the ground a column
// short), and at a bank of 180 the sine's tiny remainder pulls one end of
// each rung in by a pixel, on the opposite side for -180.
TEST(Horizon, BankTrigInSinglePrecisionAndEndsTruncatedTowardZero) {
    struct Case {
        i32 bank;
        int y, x0, x1;
        const char* row;
    };
    // At 180 the rung is split over two rows: columns 38..56 are clear on row 3 and 57..75 on row
    // 2, one short of the level rung's right end at 76. At -180 the clear columns are 39..57 on
    // row 2 and 58..76 on row 3, so the left end is the short one.
    const Case cases[] = {
        {30, 0, 0, 8, "###......"},
        {-30, 0, 105, 113, "......###"},
        {180, 2, 36, 77, "#####################...................##"},
        {180, 3, 36, 77, "##...................#####################"},
        {-180, 2, 36, 77, "###...................####################"},
        {-180, 3, 36, 77, "######################...................#"},
    };
    for (const Case& c : cases) {
        HorizonOnly(c.bank, 0);
        EXPECT_EQ(RowText(c.y, c.x0, c.x1), c.row) << "bank " << c.bank << " row " << c.y;
    }
}

TEST(RotatePoint, TruncatesTowardZero) {
    // 90 * 0.7071 is about 63.64, so truncation gives -63 where rounding down would give -64. The
    // second point, with cosine 1 and sine 0, must come back unchanged.
    const RotatedPoint p = RotatePoint(-90, 0, 0.70710677f, 0.70710677f); // 45 degrees
    EXPECT_EQ(p.x, -63);
    EXPECT_EQ(p.y, -63);
    const RotatedPoint q = RotatePoint(90, 10, 1.0f, 0.0f);
    EXPECT_EQ(q.x, 90);
    EXPECT_EQ(q.y, 10);
}

TEST(RotatePoint, JustBelowAWholeNumberStaysBelowIt) {
    // 90 less 1e-17 is kept apart from 90 in a long double but not in a
    // double: it truncates to 89 (and its negative to -89).
    EXPECT_EQ(RotatePoint(90, 1, 1.0f, 1e-17f).x, 89);
    EXPECT_EQ(RotatePoint(-90, 1, 1.0f, -1e-17f).x, -89);
    // For y the sine term is added, so the sign of x decides: a hair above 90 still truncates to
    // 90, a hair below it to 89.
    EXPECT_EQ(RotatePoint(1, 90, 1.0f, 1e-17f).y, 90);
    EXPECT_EQ(RotatePoint(-1, 90, 1.0f, 1e-17f).y, 89);
}

TEST(RotatePoint, EqualsTheLongDoubleCastOverEveryPointTheHorizonTurns) {
    int shown = 0;
    const long compared =
        test::CompareEveryTurnedPoint([&](const test::TurnedPoint& p, RotatedPoint got, RotatedPoint want) {
            // Every mismatch is counted but only the first five are printed, so a broad failure
            // stays readable.
            if (++shown <= 5)
                ADD_FAILURE() << "bank " << p.bank << " point " << p.x << "," << p.y << " (" << p.c << ", "
                              << p.s << "): " << got.x << "," << got.y << " for " << want.x << "," << want.y;
        });
    EXPECT_EQ(shown, 0) << "of " << compared << " points";
    // Without this, a sweep that compared few points or none would pass with no mismatches.
    EXPECT_GT(compared, 4000000);
}

TEST(SlipBall, PositionFollowsSlipSensitivityAndStops) {
    struct Case {
        i32 slip, zero;
        u8 high;
        int first; // first column of the ball
    };
    // The first column is 53 plus slip less zero, doubled when SlipSensHigh is set, with the shift
    // held to 50 either way. 10 less 4 gives 59, or 65 when doubled; 30 doubled is 60 and stops at
    // 103. The INT_MAX and INT_MIN pairs have differences that do not fit in an i32.
    const Case cases[] = {
        {0, 0, 0, 53},
        {60, 0, 0, 103},
        {30, 0, 1, 103},
        {-60, 0, 0, 3},
        {10, 4, 0, 59},
        {10, 4, 1, 65},
        {INT_MAX, INT_MIN, 1, 103},
        {INT_MIN, INT_MAX, 0, 3},
        {-127, 127, 1, 3},
    };
    // One byte for each column of the ball, covering rows 56..63 of the bottom band.
    const u8 ball[8] = {0x18, 0x3C, 0x7E, 0x7E, 0x7E, 0x7E, 0x3C, 0x18};
    for (const Case& c : cases) {
        test::DisplayFixture();
        Slip = c.slip;
        SlipZero = c.zero;
        SlipSensHigh = c.high;
        DrawSlipBall();
        for (int x = 0; x < 114; ++x) {
            u8 want = (x >= c.first && x < c.first + 8) ? ball[x - c.first] : 0;
            // The marks at columns 51 and 62 invert what is under them, so they stay visible when
            // the ball passes. A centred ball fills 53..60 and leaves one free column before each
            // mark.
            if (x == 51 || x == 62) want = static_cast<u8>(~want);
            EXPECT_EQ(FrameBuffer[7 * 114 + x], want) << "slip " << c.slip << " column " << x;
        }
        EXPECT_TRUE(RowAll(55, true));
    }
}

TEST(RangeBanner, ShownOnlyWhileTheTicksRun) {
    test::DisplayFixture();
    for (u32 i = 0; i < FrameBufferSize; ++i)
        FrameBuffer[i] = 0xFF;
    RangeExceededTicks = 0;
    DrawRangeBanner();
    // With no ticks left nothing may be drawn, so the filled buffer stays set and also serves as
    // the background for the second call.
    EXPECT_TRUE(RowAll(60, true));
    RangeExceededTicks = 1;
    DrawRangeBanner();
    // The snapshot compared with this is taken afterwards, so the test relies on DrawnAlone
    // leaving the frame buffer as it found it. The match over rows 56..63 shows that the banner
    // clears its background, and row 55 that it clears no higher.
    const Picture text = DrawnAlone([] { DrawTextCentered(57, 57, "RANGE EXCEEDED", 0, PixelSet, 0); });
    EXPECT_EQ(RegionDifference(Snapshot(), text, 0, 56, 113, 63), "");
    EXPECT_TRUE(RowAll(55, true));
}

struct MarkerCase {
    u8 twoMinute, format;
    i32 bank, rate;
    int start;
};

TEST(TurnBox, MarkerFollowsTheTableAndStopsAtTheEnds) {
    // The expected column is 97 plus the quotient truncated toward zero, held to 85..109. Formats
    // 0 and 1 follow the bank, 2 and 5 the turn rate. A stop can come before the quotient reaches
    // 12: a rate of 69 gives 11 and column 108, while 70, whose quotient is also 11, is already at
    // 109.
    const MarkerCase cases[] = {
        // one-minute, by bank: -Bank / 3, stops from 39
        {0, 0, 0, 0, 97},
        {0, 0, -30, 0, 107},
        {0, 0, 30, 0, 87},
        {0, 1, -38, 0, 109},
        {0, 0, -39, 0, 109},
        {0, 0, 39, 0, 85},
        {0, 0, 2, 0, 97},
        // one-minute, by turn rate: TurnRate / 6, stops from 70
        {0, 2, 0, 60, 107},
        {0, 2, 0, 69, 108},
        {0, 2, 0, 70, 109},
        {0, 2, 0, -70, 85},
        {0, 2, 0, -5, 97},
        // two-minute, by bank: 10 * -Bank / 15, stops from 20
        {1, 0, -15, 0, 107},
        {1, 0, -19, 0, 109},
        {1, 0, 20, 0, 85},
        {1, 0, 1, 0, 97},
        // two-minute, by turn rate: TurnRate / 3, stops from 36
        {1, 2, 0, 30, 107},
        {1, 2, 0, 35, 108},
        {1, 2, 0, 36, 109},
        {1, 2, 0, -36, 85},
        {1, 5, 0, -35, 86},
        // values far beyond the sensor's range still stop at the ends
        {1, 0, INT_MIN, 0, 109},
        {1, 0, INT_MAX, 0, 85},
        {0, 2, 0, INT_MIN, 85},
    };
    for (const MarkerCase& c : cases) {
        test::TurnFixture(c.format, c.twoMinute, c.bank, c.rate);
        EXPECT_EQ(TurnMarkerColumn(), c.start) << "bank " << c.bank << " rate " << c.rate;
    }
}

TEST(TurnBox, BoxTicksAndMarkerAreCutOutOfTheSetBlock) {
    test::DisplayFixture();
    TwoMinuteTurn = 1;
    AttitudeFormat = 2;
    // In two-minute mode 30 / 3 is 10, so the marker starts at 97 + 10 = 107, directly below the
    // right-hand tick.
    TurnRate = 30;
    for (u32 i = 0; i < FrameBufferSize; ++i)
        FrameBuffer[i] = 0xFF;
    DrawTurnBox();
    for (int y = 0; y <= 15; ++y) {
        for (int x = 83; x <= 113; ++x) {
            // The box edges are column 83 and row 15; the three ticks and the marker are each four
            // columns wide. Everything else inside the block must stay set.
            bool clear = x == 83 || y == 15;
            if (y >= 1 && y <= 5)
                clear |= (x >= 87 && x <= 90) || (x >= 97 && x <= 100) || (x >= 107 && x <= 110);
            if (y >= 8 && y <= 13) clear |= x >= 107 && x <= 110;
            EXPECT_EQ(LcdGetPixel(static_cast<u8>(x), static_cast<u8>(y)), !clear) << x << "," << y;
        }
    }
    EXPECT_TRUE(LcdGetPixel(82, 0)); // left of the box the picture is untouched
}

TEST(NumericReadouts, BoxesFitTheNumbers) {
    struct Case {
        i32 bank, pitch;
        const char *bankText, *pitchText;
        int bankRight, pitchLeft, pitchRight;
    };
    // The boxes take 8 columns for each character, as in 16 for R5 and 24 for L45, but stop
    // growing at four characters for the bank and three for the pitch. INT_MIN prints its full
    // magnitude while its boxes keep that largest size. Zero reads as L0 and U0.
    const Case cases[] = {
        {-5, 12, "R5", "U12", 16, 44, 68},
        {0, -9, "L0", "D9", 16, 48, 64},
        {45, 0, "L45", "U0", 24, 48, 64},
        {-180, -10, "R180", "D10", 32, 44, 68},
        {INT_MIN, INT_MIN, "R2147483648", "D2147483648", 32, 44, 68},
    };
    for (const Case& c : cases) {
        test::DisplayFixture();
        Bank = c.bank;
        Pitch = c.pitch;
        for (u32 i = 0; i < FrameBufferSize; ++i)
            FrameBuffer[i] = 0xFF;
        DrawNumericReadouts();
        const Picture got = Snapshot();
        // Cleared background, then the text.
        const Picture want = DrawnAlone([&] {
            // The expected picture starts from set pixels too, so comparing the whole screen also
            // proves that nothing outside the two boxes was touched.
            for (u32 i = 0; i < FrameBufferSize; ++i)
                FrameBuffer[i] = 0xFF;
            LcdFillBox(0, 28, static_cast<u8>(c.bankRight + 1), 36, PixelClear);
            LcdFillBox(static_cast<u8>(c.pitchLeft), 0, static_cast<u8>(c.pitchRight + 1), 7, PixelClear);
            DrawText(1, 29, c.bankText, 0, PixelSet, 0);
            DrawTextCentered(57, 0, c.pitchText, 0, PixelSet, 0);
        });
        EXPECT_EQ(RegionDifference(got, want, 0, 0, 113, 63), "") << c.bankText << " " << c.pitchText;
    }
}

TEST(GForce, ReadOutRoundsDownToTenthsAndStopsAt99) {
    struct Case {
        i32 raw;
        u8 flags;
        i32 tenths;
        const char* text;
    };
    // Flag value 16 alone makes the reading negative: 0xFF contains it and 0xEF does not, and a
    // zero reads +0.0 even with it set. 242 and 243 lie on either side of a step from 9 to 10
    // tenths, and 65535 is held at 99 tenths before the sign is applied.
    const Case cases[] = {
        {243, 0, 10, "+1.0G"},     {242, 0, 9, "+0.9G"},     {256, 16, -10, "-1.0G"},
        {0, 0, 0, "+0.0G"},        {0, 16, 0, "+0.0G"},      {2521, 0, 98, "+9.8G"},
        {2522, 0, 99, "+9.9G"},    {2547, 0, 99, "+9.9G"},   {65535, 0xFF, -99, "-9.9G"},
        {-1, 0, 0, "+0.0G"},       {-14, 0, 99, "+9.9G"},    {INT_MAX, 0, 99, "+9.9G"},
        {INT_MIN, 0, 99, "+9.9G"}, {498, 0xEF, 19, "+1.9G"}, {500, 0, 20, "+2.0G"},
    };
    for (const Case& c : cases) {
        test::DisplayFixture();
        GForceRaw = c.raw;
        AttitudeFlags = c.flags;
        for (u32 i = 0; i < FrameBufferSize; ++i)
            FrameBuffer[i] = 0xFF;
        DrawGForce();
        EXPECT_EQ(GForceTenths, c.tenths) << "raw " << c.raw;
        const Picture want = DrawnAlone([&] {
            for (u32 i = 0; i < FrameBufferSize; ++i)
                FrameBuffer[i] = 0xFF;
            LcdFillBox(75, 46, 114, 54, PixelClear);
            DrawText(75, 47, c.text, 0, PixelSet, 0);
        });
        EXPECT_EQ(RegionDifference(Snapshot(), want, 0, 0, 113, 63), "") << "raw " << c.raw << " " << c.text;
    }
}

TEST(HeadingBox, ShowsHeadingDegreeSignAndReference) {
    struct Case {
        i32 heading;
        u8 trueHeading;
        const char *text, *reference;
    };
    // The heading is padded to three digits, 5 becoming 005. The last case has a TrueHeading of 2
    // to show that any value other than 0 reads as T.
    const Case cases[] = {{5, 0, "005|", "M"}, {270, 1, "270|", "T"}, {359, 2, "359|", "T"}};
    for (const Case& c : cases) {
        test::DisplayFixture();
        Heading = c.heading;
        TrueHeading = c.trueHeading;
        for (u32 i = 0; i < FrameBufferSize; ++i)
            FrameBuffer[i] = 0xFF;
        DrawHeadingBox();
        const Picture want = DrawnAlone([&] {
            for (u32 i = 0; i < FrameBufferSize; ++i)
                FrameBuffer[i] = 0xFF;
            LcdFillBox(0, 0, 38, 15, PixelClear);
            DrawText(0, 1, c.text, 1, PixelSet, 0);
            DrawText(30, 8, c.reference, 0, PixelSet, 0);
        });
        EXPECT_EQ(RegionDifference(Snapshot(), want, 0, 0, 113, 63), "") << c.text << c.reference;
    }
}

} // namespace
} // namespace zeph
