// The LCD picture as text, against the plain pixel-by-pixel rendering, and
// back through the parser.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosting/lcd_text.h"

namespace zeph::hosting {
namespace {

std::string PlainLcdText(const u8* frame) {
    std::string text;
    for (int y = 0; y < LcdHeight; ++y) {
        for (int x = 0; x < LcdWidth; ++x)
            text += (frame[(y / 8) * LcdWidth + x] >> (y % 8)) & 1 ? '#' : '.';
        text += '\n';
    }
    return text;
}

TEST(LcdText, EveryPixelInItsPlace) {
    std::vector<std::vector<u8>> frames;
    frames.emplace_back(FrameBufferSize, 0x00);
    frames.emplace_back(FrameBufferSize, 0xFF);
    std::vector<u8> noise(FrameBufferSize);
    u32 state = 12345;
    for (u8& b : noise) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<u8>(state >> 24);
    }
    frames.push_back(noise);
    // Single pixels at the corners, at band edges and in the last columns,
    // which fall outside the eight-at-a-time steps.
    for (int x : {0, 7, 8, 104, 111, 112, 113})
        for (int y : {0, 7, 8, 55, 63}) {
            std::vector<u8> one(FrameBufferSize, 0);
            one[static_cast<std::size_t>((y / 8) * LcdWidth + x)] = static_cast<u8>(1u << (y % 8));
            frames.push_back(one);
        }
    for (const std::vector<u8>& frame : frames) {
        const std::string text = LcdText(frame.data());
        ASSERT_EQ(text.size(), LcdTextSize);
        ASSERT_EQ(text, PlainLcdText(frame.data()));
        u8 back[FrameBufferSize];
        std::string error;
        ASSERT_TRUE(ParseLcdText(text, back, error)) << error;
        ASSERT_EQ(std::memcmp(back, frame.data(), FrameBufferSize), 0);
    }
}

} // namespace
} // namespace zeph::hosting
