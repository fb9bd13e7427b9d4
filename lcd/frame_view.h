// The LCD picture's layout, for any picture held in it: the instrument's own
// FrameBuffer, a golden read from a file, a frame a host kept. 114 x 64
// pixels in 8 bands of 114 column bytes: band y / 8 holds rows 8 (y / 8) up
// to 8 (y / 8) + 7, row y in bit y % 8 of each of its bytes (bit 0 on top),
// one byte a column; a set bit is dark.
#pragma once

#include "base/types.h"

namespace zeph {

inline constexpr u8 LcdWidth = 114;
inline constexpr u8 LcdHeight = 64;
// A byte is one column of a band of eight rows.
inline constexpr u32 FrameBufferSize = u32{LcdWidth} * (LcdHeight / 8);
static_assert(LcdHeight % 8 == 0, "the picture is whole bands");

// The first byte of the band that holds row y.
constexpr u32 BandStart(u32 y) {
    return (y / 8) * LcdWidth;
}
// Where row y lies in each byte of its band: the bit's number, and its mask.
constexpr u32 RowShift(u32 y) {
    return y % 8;
}
constexpr u8 RowMaskOf(u32 y) {
    return static_cast<u8>(1u << RowShift(y));
}
// The byte that holds pixel (x, y).
constexpr u32 PixelIndex(u32 x, u32 y) {
    return BandStart(y) + x;
}

// Whether pixel (x, y) of the screen is dark in frame.
constexpr bool PixelDark(const u8* frame, u32 x, u32 y) {
    return (frame[PixelIndex(x, y)] & RowMaskOf(y)) != 0;
}
// Makes pixel (x, y) of the screen dark in frame.
constexpr void MarkPixelDark(u8* frame, u32 x, u32 y) {
    frame[PixelIndex(x, y)] = static_cast<u8>(frame[PixelIndex(x, y)] | RowMaskOf(y));
}

} // namespace zeph
