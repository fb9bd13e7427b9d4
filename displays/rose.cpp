// The rose layout's card, turned by table trigonometry. Every pixel of
// columns 16..80, rows 1..63 is rewritten from the card.
#include "displays/rose.h"

#include "displays/angles.h"
#include "lcd/framebuffer.h"
#include "lcd/shapes.h"

namespace zeph {
namespace {

bool RosePixel(i32 px, i32 py) {
    if (px < 0 || px > 63 || py < 0 || py > 63) return false;
    return (RoseBitmap[(py / 8) * 64 + px] & (1u << (py % 8))) != 0;
}

} // namespace

void DrawRose(i32 a) {
    const i32 angle = WrapDegrees(a);
    const i32 c = TableCos(angle);
    const i32 s = TableSin(angle);
    // The divisor 250 against the table's 255 shows the card about 2 % smaller.
    for (i32 y = 1; y <= 64; ++y) {
        const i32 i = y - 32;
        for (i32 x = 16; x <= 80; ++x) {
            const i32 j = x - 47;
            const i32 px = (j * c + i * s) / 250 + 31;
            const i32 py = (i * c - j * s) / 250 + 31;
            LcdPixel(static_cast<u8>(x), static_cast<u8>(y), RosePixel(px, py) ? PixelSet : PixelClear);
        }
    }
}

} // namespace zeph
