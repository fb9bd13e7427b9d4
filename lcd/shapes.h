// Lines, boxes, circles, the line clipper, the column fills of the horizon
// and table sine and cosine. Integer arithmetic only.
#pragma once

#include "core/types.h"
#include "lcd/framebuffer.h"

namespace zeph {

enum : u8 {
    ClipBelow = 1,
    ClipAbove = 2,
    ClipRight = 4,
    ClipLeft = 8,
};

// Result of the last ClipLine call (defined with all state, core/state_list.inc).
extern i32 ClipX0, ClipY0, ClipX1, ClipY1;

// 255 * sin(i degrees) for i = 0..89.
extern const u8 (&SineTable)[90];

void LcdLine(i32 x0, i32 y0, i32 x1, i32 y1, PixelMode mode);
void LcdFrame(u8 x0, u8 y0, u8 x1, u8 y1, PixelMode mode);
void LcdFillBox(u8 x0, u8 y0, u8 x1, u8 y1, PixelMode mode);
void LcdCirclePoints(u8 cx, u8 cy, u8 x, u8 y, PixelMode mode);
void LcdCircle(u8 cx, u8 cy, u8 r, PixelMode mode);
u8 ClipOutcode(i32 x, i32 y);
bool ClipLine(i32 x0, i32 y0, i32 x1, i32 y1);
void LcdFillColumn(u8 x, u8 y, u8 upward);
void LcdFillColumns(u8 x, u8 y, u8 leftward, u8 upward);
i32 TableSin(i32 angle);
i32 TableCos(i32 angle);

} // namespace zeph
