/*
 * Draws small shapes into the frame buffer and compares the dark pixels read back, as a set, with
 * points worked out by hand; line clipping and the sine lookups are checked on their returned or
 * stored numbers. The frame buffer is shared by the drawing tests and keeps its picture between
 * calls, so a case clears or fills it first, unless it means to draw over the previous picture.
 * Toggle mode serves as a counter: a pixel drawn an even number of times returns to its old state.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "lcd/framebuffer.h"
#include "lcd/shapes.h"
#include "lcd/tests/test_util.h"

namespace zeph {
namespace {

using test::Box;
using test::DarkPixels;
using test::PointSet;

// A byte holds eight rows of one column, low bit on top, and a band of 114 bytes spans the screen:
// (113, 63) is byte 7 * 114 + 113 = 911, bit 7.
TEST(FrameBuffer, PixelAddressingAndBounds) {
    LcdClear();
    LcdPixel(0, 0, PixelSet);
    EXPECT_EQ(FrameBuffer[0], 0x01);
    LcdPixel(0, 8, PixelSet);
    EXPECT_EQ(FrameBuffer[114], 0x01);
    LcdPixel(113, 63, PixelSet);
    EXPECT_EQ(FrameBuffer[911], 0x80);
    LcdPixel(114, 0, PixelSet);
    LcdPixel(0, 64, PixelSet);
    // Without the column check this would reach byte 255, which is pixel (27, 19), and show up in
    // the set below.
    LcdPixel(255, 3, PixelSet);
    // 3 is no drawing mode, so the pixel must stay as it is.
    LcdPixel(5, 5, 3);
    EXPECT_EQ(DarkPixels(), (PointSet{{0, 0}, {0, 8}, {113, 63}}));
    EXPECT_FALSE(LcdGetPixel(200, 10));
    EXPECT_FALSE(LcdGetPixel(10, 64));
    LcdPixel(7, 9, PixelToggle);
    EXPECT_TRUE(LcdGetPixel(7, 9));
    LcdPixel(7, 9, PixelToggle);
    EXPECT_FALSE(LcdGetPixel(7, 9));
    LcdPixel(0, 0, PixelClear);
    EXPECT_EQ(FrameBuffer[0], 0x00);
    LcdClear();
    EXPECT_TRUE(DarkPixels().empty());
}

struct LineCase {
    int x0, y0, x1, y1;
    // Only the points that land on the screen; dropped ones are left out.
    PointSet points;
};

TEST(LcdLine, DrawsTheBresenhamPointsWithItsTieBreak) {
    // A tie does not step the minor axis, so direction matters. From (0, 0) to (4, 2) the decision
    // value starts at 2 * 2 - 4 = 0 and the second point stays in row 0, giving (1, 0); drawn from
    // the other end, the line passes through (1, 1) instead.
    const LineCase cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {5, 5, 5, 5, {{5, 5}}},
        {0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}}, // steep
        {2, 4, 0, 0, {{2, 4}, {2, 3}, {1, 2}, {1, 1}, {0, 0}}},
        {-2, 1, 1, 1, {{0, 1}, {1, 1}}}, // x = -2, -1 arrive as 254, 255
    };
    for (const auto& c : cases) {
        LcdClear();
        LcdLine(c.x0, c.y0, c.x1, c.y1, PixelSet);
        EXPECT_EQ(DarkPixels(), c.points) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    }
}

TEST(LcdLine, DropsPointsOffTheScreenAndTogglesEachPointOnce) {
    LcdClear();
    LcdLine(0, 4, 118, 4, PixelSet);
    EXPECT_EQ(DarkPixels(), Box(0, 4, 113, 4));

    LcdClear();
    LcdLine(3, 3, 40, 20, PixelToggle);
    const PointSet once = DarkPixels();
    // One point for each step of the longer axis, both ends included: 40 - 3 + 1 = 38.
    EXPECT_EQ(once.size(), 38u);
    LcdLine(3, 3, 40, 20, PixelToggle);
    EXPECT_TRUE(DarkPixels().empty());
}

TEST(LcdFrame, ToggledFrameKeepsItsCorners) {
    LcdClear();
    LcdFillBox(0, 0, 30, 30, PixelSet);
    LcdFrame(5, 6, 20, 15, PixelToggle);
    // The fill leaves out column 30 but includes row 30. Toggling then clears the frame's edges,
    // while each corner belongs to two edges, is inverted twice and stays dark.
    PointSet expected = Box(0, 0, 29, 30);
    for (const auto& p : Box(5, 6, 20, 15))
        if (p.first == 5 || p.first == 20 || p.second == 6 || p.second == 15) expected.erase(p);
    for (const auto& corner : PointSet{{5, 6}, {20, 6}, {5, 15}, {20, 15}})
        expected.insert(corner);
    EXPECT_EQ(DarkPixels(), expected);
}

TEST(LcdFillBox, RightEdgeExclusiveBottomEdgeInclusive) {
    LcdClear();
    LcdFillBox(2, 3, 6, 5, PixelSet);
    EXPECT_EQ(DarkPixels(), Box(2, 3, 5, 5));
    // Equal or reversed columns make an empty box; they are not swapped.
    LcdFillBox(10, 0, 10, 20, PixelSet);
    LcdFillBox(12, 0, 11, 20, PixelSet);
    EXPECT_EQ(DarkPixels(), Box(2, 3, 5, 5));

    std::memset(FrameBuffer, 0xFF, FrameBufferSize);
    // The right edge must be given as 114 to reach column 113. Rows 56 to 63 are exactly the last
    // band.
    LcdFillBox(0, 56, 114, 63, PixelClear);
    EXPECT_EQ(DarkPixels(), Box(0, 0, 113, 55));
}

PointSet Around(int cx, int cy, const PointSet& offsets) {
    PointSet points;
    for (const auto& [dx, dy] : offsets)
        points.insert({cx + dx, cy + dy});
    return points;
}

TEST(LcdCircle, PointSetsOfTheSmallRadii) {
    const PointSet r1{{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const PointSet r2{{2, 0}, {-2, 0}, {0, 2}, {0, -2}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    PointSet r3{{3, 0}, {-3, 0}, {0, 3}, {0, -3}, {2, 2}, {-2, 2}, {2, -2}, {-2, -2}};
    for (int a : {1, -1})
        for (int b : {1, -1}) {
            r3.insert({3 * a, b});
            r3.insert({a, 3 * b});
        }
    // Eight points from the list and eight from the loops; a smaller size would mean that two of
    // them coincide.
    ASSERT_EQ(r3.size(), 16u);
    // Indexed by radius; radius 0 has no set because it is checked separately below.
    const PointSet* sets[] = {nullptr, &r1, &r2, &r3};

    LcdClear();
    LcdCircle(20, 20, 0, PixelSet);
    EXPECT_EQ(DarkPixels(), (PointSet{{20, 20}}));
    // The pixel is still dark from the call before, and an even number of inversions leaves it
    // dark.
    LcdCircle(20, 20, 0, PixelToggle); // the centre is inverted four times
    EXPECT_EQ(DarkPixels(), (PointSet{{20, 20}}));

    for (u8 r = 1; r <= 3; ++r) {
        LcdClear();
        LcdCircle(20, 20, r, PixelSet);
        EXPECT_EQ(DarkPixels(), Around(20, 20, *sets[r])) << "radius " << int(r);
        // Every pixel is drawn once, so a toggled circle is the same circle.
        LcdClear();
        LcdCircle(20, 20, r, PixelToggle);
        EXPECT_EQ(DarkPixels(), Around(20, 20, *sets[r])) << "radius " << int(r);
    }
}

TEST(LcdCircle, ToggledLargeCircleIsWholeAndWrapsAtTheEdge) {
    LcdClear();
    LcdCircle(56, 31, 25, PixelSet);
    const PointSet drawn = DarkPixels();
    LcdClear();
    LcdCircle(56, 31, 25, PixelToggle);
    EXPECT_EQ(DarkPixels(), drawn);
    // The circle spans columns 31 to 81 and rows 6 to 56, so nothing is cut off, and a second
    // toggle must erase every pixel of it.
    LcdCircle(56, 31, 25, PixelToggle);
    EXPECT_TRUE(DarkPixels().empty());

    // Centred on the left edge: the left half lands on 230..255 and is dropped.
    LcdClear();
    LcdCircle(0, 31, 5, PixelSet);
    for (const auto& p : DarkPixels())
        EXPECT_LE(p.first, 5);
    // The loop above would also pass on an empty screen; these two points prove that the right
    // half was drawn.
    EXPECT_TRUE(LcdGetPixel(0, 26));
    EXPECT_TRUE(LcdGetPixel(5, 31));
}

TEST(ClipOutcode, OneBitPerAxis) {
    EXPECT_EQ(ClipOutcode(0, 0), 0);
    EXPECT_EQ(ClipOutcode(113, 63), 0);
    // The vertical and the horizontal bit are independent and are combined for a corner region.
    // Column 113 and row 63 still count as inside.
    EXPECT_EQ(ClipOutcode(114, 64), ClipBelow | ClipRight);
    EXPECT_EQ(ClipOutcode(-1, -1), ClipAbove | ClipLeft);
    EXPECT_EQ(ClipOutcode(50, 64), ClipBelow);
    EXPECT_EQ(ClipOutcode(-5, 10), ClipLeft);
}

struct ClipCase {
    int x0, y0, x1, y1;
    bool accepted;
    // The end points expected in ClipX0 to ClipY1; a rejected line is expected to leave zeros
    // there.
    int cx0, cy0, cx1, cy1;
};

TEST(ClipLine, ClipsAgainstTheScreen) {
    // The bottom crossing is computed at row 64 but stored as row 63. For (-20, -20) to (130, 90)
    // it gives x = -20 + 84 * 150 / 110, cut to 94, where row 63 would give 93.
    const ClipCase cases[] = {
        {10, 10, 100, 50, true, 10, 10, 100, 50},
        {0, 0, 127, 127, true, 0, 0, 64, 63}, // crossing taken at row 64
        {-10, 32, 123, 32, true, 0, 32, 113, 32},
        {57, -10, 57, 70, true, 57, 0, 57, 63},
        {-20, -20, 130, 90, true, 7, 0, 94, 63},
        {127, 127, 0, 0, true, 64, 63, 0, 0},
        {120, 10, 130, 20, false, 0, 0, 0, 0},
        {-5, -5, 200, -1, false, 0, 0, 0, 0},
        {-10, 70, 120, 200, false, 0, 0, 0, 0}, // passes below the corner
    };
    for (const auto& c : cases) {
        // 99 matches no expected value, so a result that ClipLine fails to write is noticed,
        // including the zeros of a rejected line.
        ClipX0 = ClipY0 = ClipX1 = ClipY1 = 99;
        EXPECT_EQ(ClipLine(c.x0, c.y0, c.x1, c.y1), c.accepted) << c.x0 << "," << c.y0;
        EXPECT_EQ(ClipX0, c.cx0) << c.x0 << "," << c.y0;
        EXPECT_EQ(ClipY0, c.cy0) << c.x0 << "," << c.y0;
        EXPECT_EQ(ClipX1, c.cx1) << c.x0 << "," << c.y0;
        EXPECT_EQ(ClipY1, c.cy1) << c.x0 << "," << c.y0;
    }
}

TEST(LcdFillColumns, FillsUpToTheLineAndStopsAtAColumnItBlocks) {
    LcdClear();
    LcdFillColumns(0, 63, 0, 1);
    EXPECT_EQ(test::DarkCount(), 114 * 64);

    LcdClear();
    LcdPixel(0, 63, PixelSet);
    LcdFillColumns(0, 63, 0, 1);
    // The very first start pixel is set, so the sweep ends there and no later column is filled.
    EXPECT_EQ(DarkPixels(), (PointSet{{0, 63}}));

    // A horizon from (0, 40) to (113, 20), ground filled from the lower left;
    // a second fill from the right stops at once in column 113.
    LcdClear();
    LcdLine(0, 40, 113, 20, PixelSet);
    const PointSet line = DarkPixels();
    LcdFillColumns(0, 63, 0, 1);
    for (int x = 0; x < LcdWidth; ++x) {
        int top = 0;
        // This ends because the line is wider than it is high and so has a pixel in each column
        // from 0 to 113.
        while (!line.count({x, top}))
            ++top; // highest line pixel of column x
        for (int y = 0; y < LcdHeight; ++y)
            EXPECT_EQ(LcdGetPixel(u8(x), u8(y)), y >= top || line.count({x, y}) > 0) << x << "," << y;
    }

    // Sweep leftward and downward from the top right, blocked after column 100.
    LcdClear();
    LcdLine(100, 0, 100, 63, PixelSet);
    // Columns 113 down to 101 fill completely; column 100 is blocked at row 0, so columns 0 to 99
    // stay clear.
    LcdFillColumns(113, 0, 1, 0);
    EXPECT_EQ(DarkPixels(), Box(100, 0, 113, 63));
}

TEST(LcdFillColumn, StopsBeforeASetPixelOrAtTheEdge) {
    LcdClear();
    LcdPixel(3, 10, PixelSet);
    LcdFillColumn(3, 30, 1);
    LcdFillColumn(3, 40, 0);
    // The upward fill covers rows 30 to 11 and stops under the pixel at row 10; the downward one
    // runs from 40 to the edge, leaving rows 31 to 39 clear.
    PointSet expected = Box(3, 10, 3, 30);
    for (const auto& p : Box(3, 40, 3, 63))
        expected.insert(p);
    EXPECT_EQ(DarkPixels(), expected);
    LcdFillColumn(200, 5, 0); // off the screen: nothing, no stray write
    LcdFillColumns(3, 70, 0, 0);
    EXPECT_EQ(DarkPixels(), expected);
}

TEST(SineTable, TellingEntries) {
    // Entry 30 is 127, not 128, because the table's shorter pi keeps the product just under 127.5.
    const std::pair<int, int> entries[] = {{0, 0},    {1, 4},    {10, 44},  {30, 127}, {45, 180}, {48, 189},
                                           {60, 221}, {80, 251}, {87, 255}, {88, 255}, {89, 255}};
    for (const auto& [i, v] : entries)
        EXPECT_EQ(SineTable[i], v) << "entry " << i;
}

TEST(TableSinCos, QuadrantsAndTheirBackwardReads) {
    // In the second quadrant the values match entry 179 - a, one degree off a true mirror: 150
    // gives entry 29, which is 124, while 30 gives 127. That is also why 90 gives entry 89 and 179
    // gives 0.
    const std::pair<int, int> sines[] = {{0, 0},   {90, 255},   {150, 124},  {179, 0},
                                         {180, 0}, {210, -127}, {270, -255}, {359, 0}};
    for (const auto& [a, v] : sines)
        EXPECT_EQ(TableSin(a), v) << "sin " << a;
    const std::pair<int, int> cosines[] = {{0, 255}, {89, 0}, {90, 0}, {120, -127}, {180, -255}, {270, 0}};
    for (const auto& [a, v] : cosines)
        EXPECT_EQ(TableCos(a), v) << "cos " << a;
    for (int a = 0; a < 360; ++a)
        EXPECT_EQ(TableCos(a), TableSin((a + 90) % 360)) << a;
}

TEST(TableSinCos, AnglesOutsideATurnAreTakenModulo360) {
    for (int a : {-1, -90, -359, -360, 360, 450, 719, 100000, -100001, INT32_MIN, INT32_MAX}) {
        // The remainder keeps the sign of a, so 360 is added and the remainder taken again: -1
        // becomes 359 and -360 becomes 0. Reducing first keeps the sum from overflowing at
        // INT32_MAX.
        const int normal = ((a % 360) + 360) % 360;
        EXPECT_EQ(TableSin(a), TableSin(normal)) << a;
        EXPECT_EQ(TableCos(a), TableCos(normal)) << a;
    }
}

} // namespace
} // namespace zeph
