/*
 * Blanks the shared picture and reads or changes single pixels in it, each located by a byte index
 * and a row bit.
 */
#include "lcd/framebuffer.h"

namespace zeph {

const u8 RowMask[8] = {1, 2, 4, 8, 16, 32, 64, 128};

void LcdClear() {
    for (u32 i = 0; i < FrameBufferSize; ++i)
        FrameBuffer[i] = 0;
}

bool LcdGetPixel(u8 x, u8 y) {
    if (x >= LcdWidth || y >= LcdHeight) return false;
    return (FrameBuffer[PixelIndex(x, y)] & RowMask[RowShift(y)]) != 0;
}

void LcdPixel(u8 x, u8 y, PixelMode mode) {
    // Unchecked, x = 114 in row 0 would reach byte 114, which is column 0 of the next band.
    if (x >= LcdWidth || y >= LcdHeight) return;
    u8& cell = FrameBuffer[PixelIndex(x, y)];
    const u8 mask = RowMask[RowShift(y)];
    switch (mode) {
    case PixelClear: cell = static_cast<u8>(cell & ~mask); break;
    case PixelSet: cell = static_cast<u8>(cell | mask); break;
    case PixelToggle:
        // Reads the same bit before cell changes, so the result equals an exclusive or with mask.
        if (LcdGetPixel(x, y)) {
            cell = static_cast<u8>(cell & ~mask);
        } else {
            cell = static_cast<u8>(cell | mask);
        }
        break;
    default: break;
    }
}

} // namespace zeph
