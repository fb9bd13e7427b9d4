// The PNG writer checked by reading its output back: signature, chunk CRCs,
// the stored deflate blocks and the pixels of the LCD picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/host.h"
#include "hosting/png_writer.h"
#include "hosting/tests/png_decode.h"
#include "lcd/framebuffer.h"

namespace zeph::hosting {
namespace {

using test::Decode;
using test::DecodedPng;
using test::Get32;

TEST(Checksums, KnownValues) {
    const char* text = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const u8*>(text), 9), 0xCBF43926u);
    const char* wiki = "Wikipedia";
    EXPECT_EQ(Adler32(reinterpret_cast<const u8*>(wiki), 9), 0x11E60398u);
    EXPECT_EQ(Adler32(nullptr, 0), 1u);
}

TEST(PngWriter, LcdPictureRoundTrips) {
    u8 frame[FrameBufferSize] = {};
    frame[0] = 0x01;                    // (0, 0)
    frame[7 * LcdWidth + 113] = 0x80;   // (113, 63), the last pixel
    frame[2 * LcdWidth + 50] = 1u << 3; // (50, 19)
    const DecodedPng png = Decode(EncodePng(LcdPictureRgb(frame), LcdPictureWidth, LcdPictureHeight));
    ASSERT_EQ(png.width, 228u);
    ASSERT_EQ(png.height, 128u);
    // More than one stored block: 128 rows of 685 bytes exceed 65535.
    ASSERT_EQ(png.raw.size(), 128u * 685u);
    const auto colour = [&](u32 x, u32 y) {
        const std::size_t at = y * 685 + 1 + x * 3;
        return (u32{png.raw[at]} << 16) | (u32{png.raw[at + 1]} << 8) | png.raw[at + 2];
    };
    for (u32 y = 0; y < 128; ++y)
        EXPECT_EQ(png.raw[y * 685], 0) << "filter of row " << y;
    for (u32 dy = 0; dy < 2; ++dy) {
        for (u32 dx = 0; dx < 2; ++dx) {
            EXPECT_EQ(colour(dx, dy), LcdDarkRgb);
            EXPECT_EQ(colour(226 + dx, 126 + dy), LcdDarkRgb);
            EXPECT_EQ(colour(100 + dx, 38 + dy), LcdDarkRgb);
        }
    }
    EXPECT_EQ(colour(2, 0), LcdClearRgb);
    EXPECT_EQ(colour(0, 2), LcdClearRgb);
    EXPECT_EQ(colour(102, 38), LcdClearRgb);
    EXPECT_EQ(colour(100, 40), LcdClearRgb);
}

} // namespace
} // namespace zeph::hosting
