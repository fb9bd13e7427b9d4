// The PNG writer checked by reading its output back: signature, chunk CRCs,
// the stored deflate blocks and the pixels of the LCD picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bench/png_writer.h"
#include "core/host.h"
#include "lcd/framebuffer.h"

namespace zeph::bench {
namespace {

// These tests check the checksums against published values, then encode an LCD picture and take
// the PNG apart again without an image library. Decode walks the chunks, joins the IDAT data and
// unpacks its stored blocks into raw rows, from which the last test reads single colours. Get32
// reads the most significant byte first, as PNG lengths, CRCs and the closing Adler-32 are stored,
// and needs four bytes from its start position.
u32 Get32(const std::vector<u8>& b, std::size_t at) {
    return (u32{b[at]} << 24) | (u32{b[at + 1]} << 16) | (u32{b[at + 2]} << 8) | b[at + 3];
}

TEST(Checksums, KnownValues) {
    const char* text = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const u8*>(text), 9), 0xCBF43926u);
    const char* wiki = "Wikipedia";
    EXPECT_EQ(Adler32(reinterpret_cast<const u8*>(wiki), 9), 0x11E60398u);
    // Adler-32 starts its low sum at 1 and its high sum at 0, so empty input gives 1.
    EXPECT_EQ(Adler32(nullptr, 0), 1u);
}

// Walks the chunks, checks each CRC, and inflates the stored blocks of IDAT.
struct DecodedPng {
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> raw; // filter byte + RGB per row
};

DecodedPng Decode(const std::vector<u8>& png) {
    DecodedPng out;
    const u8 signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
    std::vector<u8> zlib;
    std::vector<std::string> order;
    // A chunk takes at least 12 bytes: length, type and CRC at four each, with no data.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const u32 length = Get32(png, at);
        const std::string type(png.begin() + static_cast<long>(at) + 4,
                               png.begin() + static_cast<long>(at) + 8);
        order.push_back(type);
        // The CRC covers the type and the data but not the length field, hence length + 4 from the
        // type on.
        EXPECT_EQ(Get32(png, at + 8 + length), Crc32(png.data() + at + 4, length + 4)) << type;
        const auto data = png.begin() + static_cast<long>(at) + 8;
        if (type == "IHDR") {
            out.width = Get32(png, at + 8);
            out.height = Get32(png, at + 12);
            EXPECT_EQ(png[at + 16], 8);
            // Eight bits per sample and colour type 2, plain RGB, give the three bytes per pixel
            // that the row arithmetic below counts on.
            EXPECT_EQ(png[at + 17], 2);
        }
        if (type == "IDAT") zlib.insert(zlib.end(), data, data + length);
        at += 12 + length;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(zlib[0], 0x78);
    // The first two bytes, read as one big-endian number, must divide by 31: 0x78 0x01, for
    // example, is 30721 = 31 * 991.
    EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0); // zlib header check
    std::size_t at = 2;
    for (bool last = false; !last;) {
        // Bit 0 marks the final block and bits 1 and 2 give its type. Stored data is byte-aligned,
        // so each block header starts on a whole byte.
        last = zlib[at] & 1;
        EXPECT_EQ(zlib[at] & 6, 0); // stored
        // Unlike the PNG fields, a stored block's length is little-endian, followed by its
        // complement. Flag byte, length and complement make the 5 bytes skipped.
        const u32 n = zlib[at + 1] | (zlib[at + 2] << 8);
        const u32 notN = zlib[at + 3] | (zlib[at + 4] << 8);
        EXPECT_EQ(n ^ 0xFFFF, notN);
        out.raw.insert(out.raw.end(), zlib.begin() + static_cast<long>(at) + 5,
                       zlib.begin() + static_cast<long>(at + 5 + n));
        at += 5 + n;
    }
    EXPECT_EQ(Get32(zlib, at), Adler32(out.raw.data(), out.raw.size()));
    EXPECT_EQ(at + 4, zlib.size());
    return out;
}

TEST(PngWriter, LcdPictureRoundTrips) {
    u8 frame[FrameBufferSize] = {};
    // A frame byte holds eight pixels of one column, lowest bit on top: index 2 * LcdWidth + 50
    // with bit 3 is x 50, y 2 * 8 + 3 = 19.
    frame[0] = 0x01;                    // (0, 0)
    frame[7 * LcdWidth + 113] = 0x80;   // (113, 63), the last pixel
    frame[2 * LcdWidth + 50] = 1u << 3; // (50, 19)
    const DecodedPng png = Decode(EncodePng(LcdPictureRgb(frame), LcdPictureWidth, LcdPictureHeight));
    ASSERT_EQ(png.width, 228u);
    ASSERT_EQ(png.height, 128u);
    // More than one stored block: 128 rows of 685 bytes exceed 65535.
    ASSERT_EQ(png.raw.size(), 128u * 685u);
    const auto colour = [&](u32 x, u32 y) {
        // A row is one filter byte and 228 * 3 colour bytes, 685 in all. Reading colours directly
        // is right only with filter 0, which the next loop checks.
        const std::size_t at = y * 685 + 1 + x * 3;
        return (u32{png.raw[at]} << 16) | (u32{png.raw[at + 1]} << 8) | png.raw[at + 2];
    };
    for (u32 y = 0; y < 128; ++y)
        EXPECT_EQ(png.raw[y * 685], 0) << "filter of row " << y;
    // Each LCD pixel becomes a block of 2 by 2, so (50, 19) covers (100, 38) to (101, 39).
    for (u32 dy = 0; dy < 2; ++dy) {
        for (u32 dx = 0; dx < 2; ++dx) {
            EXPECT_EQ(colour(dx, dy), LcdDarkRgb);
            EXPECT_EQ(colour(226 + dx, 126 + dy), LcdDarkRgb);
            EXPECT_EQ(colour(100 + dx, 38 + dy), LcdDarkRgb);
        }
    }
    // The neighbours just right of and below a block must be clear, which shows that it is no
    // larger than 2 by 2.
    EXPECT_EQ(colour(2, 0), LcdClearRgb);
    EXPECT_EQ(colour(0, 2), LcdClearRgb);
    EXPECT_EQ(colour(102, 38), LcdClearRgb);
    EXPECT_EQ(colour(100, 40), LcdClearRgb);
}

} // namespace
} // namespace zeph::bench
