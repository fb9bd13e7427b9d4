/*
 * Sets the global inputs through the shared fixtures, then checks the needle in two stages: the
 * angle TurnNeedleAngle returns, and the pixels TurnBankDisplay leaves in the frame buffer. The
 * display limits the lean further, to 60 degrees, so inputs that give 90 in the first table are
 * drawn at 60 in the second. Caption and banner are compared with the same text drawn alone on a
 * blank screen.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/state.h"
#include "displays/tests/test_util.h"
#include "displays/turn_bank.h"
#include "lcd/framebuffer.h"
#include "lcd/text.h"

namespace zeph {
namespace {

// The angle reads bank only for formats below 2 and rate only from 2 up, so each row leaves the
// unread one at 0.
struct AngleCase {
    u8 format, twoMinute;
    i32 bank, rate;
    i32 angle;
};

TEST(TurnNeedleAngle, FollowsBankOrTurnRateFoldedToEitherSide) {
    const AngleCase cases[] = {
        {0, 0, 0, 0, 0},
        {0, 0, 30, 0, 30},
        {0, 0, -30, 0, 330},
        {0, 1, 15, 0, 30},
        {0, 1, -15, 0, 330},
        {0, 1, 45, 0, 90},
        {0, 0, 100, 0, 90},
        {0, 0, -100, 0, 270},
        {0, 0, 179, 0, 90},
        {0, 0, 180, 0, 270},
        {0, 0, -61, 0, 299},
        {0, 1, 200, 0, 40},
        {1, 2, 30, 0, 30}, // doubled only for TwoMinuteTurn 1
        {2, 0, 0, 0, 359},
        {2, 1, 0, 0, 359},
        {2, 0, 0, -7, 3},
        {2, 0, 0, 7, 356},
        {2, 1, 0, -100, 90},
        {2, 1, 0, 100, 270},
        {2, 0, 0, -400, 90},
        {2, 0, 0, 1000, 270},
        // values far beyond the sensor's range: INT_MIN is 232 degrees, INT_MAX 127
        {0, 0, -400, 0, 320},
        {0, 0, 719, 0, 359},
        {0, 1, INT_MIN, 0, 90},
        {0, 0, INT_MAX, 0, 90},
        {2, 1, 0, INT_MIN, 90},
        {2, 1, 0, INT_MAX, 270},
    };
    // Two rows traced: bank 200 doubled is 400, less one turn 40; rate 7 halved is 3 by integer
    // division, and 359 - 3 gives 356.
    for (const AngleCase& c : cases) {
        test::TurnFixture(c.format, c.twoMinute, c.bank, c.rate);
        EXPECT_EQ(TurnNeedleAngle(), c.angle) << "format " << int(c.format) << " two " << int(c.twoMinute)
                                              << " bank " << c.bank << " rate " << c.rate;
    }
}

// The needle's top end: five columns from topX0 on row topY.
struct TopCase {
    u8 format, twoMinute;
    i32 bank, rate;
    int topY, topX0;
};

// The top row is 53 - dy and the first column 55 - dx, where dx and dy are a sixth of the table
// sine and cosine. Upright, dy is 42 and the row 11; at 60 degrees dx is 36, so the columns start
// at 19.
TEST(TurnBank, NeedleTopEndAndItsLimits) {
    const TopCase cases[] = {
        {0, 0, 0, 0, 11, 55},   // upright
        {2, 0, 0, 0, 11, 55},   // TurnRate 0: 359 is drawn exactly upright
        {0, 1, 15, 0, 17, 34},  // in line with the left mark
        {0, 1, 45, 0, 33, 19},  // 90 limited to 60
        {0, 0, -61, 0, 32, 91}, // right-hand limit 300
        {0, 1, -31, 0, 32, 91}, {2, 1, 0, -100, 33, 19}, {2, 0, 0, 1000, 32, 91},
    };
    for (const TopCase& c : cases) {
        test::TurnFixture(c.format, c.twoMinute, c.bank, c.rate);
        TurnBankDisplay();
        for (int x = c.topX0; x <= c.topX0 + 4; ++x) {
            EXPECT_TRUE(LcdGetPixel(static_cast<u8>(x), static_cast<u8>(c.topY)))
                << "bank " << c.bank << " rate " << c.rate << " x " << x;
            // With the row above and the columns beside it clear, the needle ends exactly at topY
            // and is five columns wide there.
            EXPECT_FALSE(LcdGetPixel(static_cast<u8>(x), static_cast<u8>(c.topY - 1)))
                << "bank " << c.bank << " rate " << c.rate << " x " << x;
        }
        EXPECT_FALSE(LcdGetPixel(static_cast<u8>(c.topX0 - 1), static_cast<u8>(c.topY)));
        EXPECT_FALSE(LcdGetPixel(static_cast<u8>(c.topX0 + 5), static_cast<u8>(c.topY)));
    }
}

TEST(TurnBank, CaptionAndSlipBandWhateverSlipShownSays) {
    for (u8 two : {u8{0}, u8{1}}) {
        test::DisplayFixture();
        TwoMinuteTurn = two;
        SlipShown = 0;
        TurnBankDisplay();
        const test::Picture got = test::Snapshot();
        const test::Picture want = test::DrawnAlone(
            [&] { DrawTextCentered(57, 47, two == 0 ? "1 MIN TURN" : "2 MIN TURN", 0, PixelSet, 0); });
        // The needle's foot is on row 53, inside this box, so a match also needs the band cleared
        // before the caption is drawn.
        EXPECT_EQ(test::RegionDifference(got, want, 0, 46, 113, 53), "");
        for (int x = 0; x < 114; ++x)
            EXPECT_TRUE(got.Pixel(x, 55)) << x;
        EXPECT_TRUE(got.Pixel(56, 59)); // the centred ball
    }
}

// The banner is drawn after the slip band, so it hides the ball.
TEST(TurnBank, RangeBannerReplacesTheSlipBall) {
    test::DisplayFixture();
    RangeExceededTicks = 5;
    Slip = 20;
    TurnBankDisplay();
    const test::Picture got = test::Snapshot();
    const test::Picture want =
        test::DrawnAlone([] { DrawTextCentered(57, 57, "RANGE EXCEEDED", 0, PixelSet, 0); });
    // Ball pixels left between the letters would be listed here as set.
    EXPECT_EQ(test::RegionDifference(got, want, 0, 56, 113, 63), "");
    for (int x = 0; x < 114; ++x)
        EXPECT_TRUE(got.Pixel(x, 55)) << x;
}

} // namespace
} // namespace zeph
