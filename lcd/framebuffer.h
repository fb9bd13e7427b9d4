// The instrument's LCD image and the drawing of single pixels in it; its
// layout, which every picture shares, is lcd/frame_view.h.
#pragma once

#include "base/types.h"
#include "lcd/frame_view.h"

namespace zeph {

// Pixel modes taken by every drawing routine; other values draw nothing.
enum : u8 {
    PixelClear = 0,
    PixelSet = 1,
    PixelToggle = 2,
};
using PixelMode = u8;

// The picture; defined with the rest of the state in core/state_list.inc.
extern u8 FrameBuffer[FrameBufferSize];
// RowMaskOf for the eight rows of a band, as a table the drawing looks up.
extern const u8 RowMask[8];

// Every pixel clear.
void LcdClear();
// Sets, clears or toggles pixel (x, y); a point off the screen is dropped.
void LcdPixel(u8 x, u8 y, PixelMode mode);
// Whether (x, y) is dark; false off the screen.
bool LcdGetPixel(u8 x, u8 y);

// Acts by mode on the pixels of mask in one frame-buffer byte, as LcdPixel does
// on one; the fills and the text work a byte at a time with it.
inline void LcdMaskByte(u8& cell, u8 mask, PixelMode mode) {
    switch (mode) {
    case PixelClear: cell = static_cast<u8>(cell & ~mask); break;
    case PixelSet: cell = static_cast<u8>(cell | mask); break;
    case PixelToggle: cell = static_cast<u8>(cell ^ mask); break;
    default: break;
    }
}

// The same with the mode fixed at compile time, for loops that draw many bytes
// in one mode chosen once for all of them; a mode of no effect draws nothing.
template <PixelMode Mode> inline void LcdMaskByteIn(u8& cell, u8 mask) {
    LcdMaskByte(cell, mask, Mode);
}

} // namespace zeph
