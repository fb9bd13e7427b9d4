// Reads back the PNGs of the LCD picture: checks the signature, the chunk CRCs
// and the stored deflate blocks, and gives the pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/types.h"
#include "hosting/png_writer.h"

namespace zeph::hosting::test {

inline u32 Get32(const std::vector<u8>& b, std::size_t at) {
    return (u32{b[at]} << 24) | (u32{b[at + 1]} << 16) | (u32{b[at + 2]} << 8) | b[at + 3];
}

// Walks the chunks, checks each CRC, and inflates the stored blocks of IDAT.
struct DecodedPng {
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> raw; // filter byte + RGB per row
};

inline DecodedPng Decode(const std::vector<u8>& png) {
    DecodedPng out;
    const u8 signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
    std::vector<u8> zlib;
    std::vector<std::string> order;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const u32 length = Get32(png, at);
        const std::string type(png.begin() + static_cast<long>(at) + 4,
                               png.begin() + static_cast<long>(at) + 8);
        order.push_back(type);
        EXPECT_EQ(Get32(png, at + 8 + length), Crc32(png.data() + at + 4, length + 4)) << type;
        const auto data = png.begin() + static_cast<long>(at) + 8;
        if (type == "IHDR") {
            out.width = Get32(png, at + 8);
            out.height = Get32(png, at + 12);
            EXPECT_EQ(png[at + 16], 8);
            EXPECT_EQ(png[at + 17], 2);
        }
        if (type == "IDAT") zlib.insert(zlib.end(), data, data + length);
        at += 12 + length;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(zlib[0], 0x78);
    EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0); // zlib header check
    std::size_t at = 2;
    for (bool last = false; !last;) {
        last = zlib[at] & 1;
        EXPECT_EQ(zlib[at] & 6, 0); // stored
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

// The colour of picture pixel (x, y) as 0xRRGGBB.
inline u32 ColourAt(const DecodedPng& png, u32 x, u32 y) {
    const std::size_t at = static_cast<std::size_t>(y) * (png.width * 3 + 1) + 1 + x * 3;
    return (u32{png.raw[at]} << 16) | (u32{png.raw[at + 1]} << 8) | png.raw[at + 2];
}

} // namespace zeph::hosting::test
