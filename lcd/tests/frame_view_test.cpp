// The frame view against byte and bit positions worked out by hand from the
// layout: pixel (x, y) is bit y % 8 of byte (y / 8) * 114 + x, set when dark.
#include <gtest/gtest.h>

#include "lcd/frame_view.h"
#include "lcd/framebuffer.h"

namespace zeph {
namespace {

struct Place {
    u32 x;
    u32 y;
    u32 band; // the first byte of the pixel's band
    u32 byte;
    u8 mask;
};

// Corners, both sides of band edges, the last column and the middle.
constexpr Place Places[] = {
    {0, 0, 0, 0, 0x01},      {113, 0, 0, 113, 0x01},    {0, 7, 0, 0, 0x80},       {0, 8, 114, 114, 0x01},
    {5, 13, 114, 119, 0x20}, {8, 23, 228, 236, 0x80},   {57, 31, 342, 399, 0x80}, {100, 40, 570, 670, 0x01},
    {1, 62, 798, 799, 0x40}, {113, 63, 798, 911, 0x80},
};

TEST(FrameView, EachPixelHasItsByteAndBit) {
    for (const Place& p : Places) {
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        EXPECT_EQ(BandStart(p.y), p.band);
        EXPECT_EQ(PixelIndex(p.x, p.y), p.byte);
        EXPECT_EQ(RowMaskOf(p.y), p.mask);
        EXPECT_EQ(u32{1} << RowShift(p.y), p.mask);
        // The instrument's table gives the same bit.
        EXPECT_EQ(RowMask[RowShift(p.y)], p.mask);
    }
}

TEST(FrameView, ReadsAndMarksOnlyThatPixel) {
    for (const Place& p : Places) {
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        u8 frame[FrameBufferSize] = {};
        MarkPixelDark(frame, p.x, p.y);
        for (u32 i = 0; i < FrameBufferSize; ++i)
            ASSERT_EQ(frame[i], i == p.byte ? p.mask : 0) << "byte " << i;
        MarkPixelDark(frame, p.x, p.y); // marking again changes nothing
        EXPECT_EQ(frame[p.byte], p.mask);

        u8 one[FrameBufferSize] = {};
        one[p.byte] = p.mask;
        for (u32 y = 0; y < LcdHeight; ++y)
            for (u32 x = 0; x < LcdWidth; ++x)
                ASSERT_EQ(PixelDark(one, x, y), x == p.x && y == p.y) << "at (" << x << ", " << y << ")";

        // Every other pixel dark: only this one reads clear.
        u8 all[FrameBufferSize];
        for (u8& b : all)
            b = 0xFF;
        all[p.byte] = static_cast<u8>(0xFF & ~p.mask);
        EXPECT_FALSE(PixelDark(all, p.x, p.y));
        EXPECT_TRUE(PixelDark(all, p.x == 0 ? 1 : p.x - 1, p.y));
    }
}

} // namespace
} // namespace zeph
