// The LCD image: 114 x 64 pixels in 8 bands of 114 column bytes.
// Pixel (x, y) is bit (y mod 8) of byte (y / 8) * 114 + x; a set bit is dark.
#pragma once

#include "core/types.h"

namespace zeph {

inline constexpr u8 LcdWidth = 114;
inline constexpr u8 LcdHeight = 64;
inline constexpr u32 FrameBufferSize = 912;

// Pixel modes taken by every drawing routine; other values draw nothing.
enum : u8 {
    PixelClear = 0,
    PixelSet = 1,
    PixelToggle = 2,
};
using PixelMode = u8;

extern u8 FrameBuffer[FrameBufferSize];
// Masks 1 << row for the eight rows of a band.
extern const u8 RowMask[8];

void LcdClear();
void LcdPixel(u8 x, u8 y, PixelMode mode);
bool LcdGetPixel(u8 x, u8 y);

} // namespace zeph
