// Lines, boxes, circles, the line clipper, the column fills of the horizon
// and table sine and cosine. Integer arithmetic only.
#pragma once

#include "base/types.h"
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

// Points are cut to 8 bits on drawing (LcdPixel), so a small negative
// coordinate lands off the right or bottom edge and is dropped.

// Bresenham from (x0, y0) to (x1, y1), both ends included, each pixel once
// (a toggled line inverts each of its pixels once). A line and its reverse
// can differ by a pixel.
void LcdLine(i32 x0, i32 y0, i32 x1, i32 y1, PixelMode mode);
// The outline of the box columns x0..x1, rows y0..y1, both included; each
// corner is drawn twice (toggled, the corners come out clear).
void LcdFrame(u8 x0, u8 y0, u8 x1, u8 y1, PixelMode mode);
// Fills columns x0..x1 - 1 (the right edge is left out) and rows y0..y1
// (the bottom edge is included).
void LcdFillBox(u8 x0, u8 y0, u8 x1, u8 y1, PixelMode mode);
// The up to eight points of one step (x, y) of a circle round (cx, cy), in
// 8-bit sums; points that coincide are drawn once.
void LcdCirclePoints(u8 cx, u8 cy, u8 x, u8 y, PixelMode mode);
// Midpoint circle of radius r, each pixel once; exact up to radius 77.
void LcdCircle(u8 cx, u8 cy, u8 r, PixelMode mode);
// The Clip bits of a point against 0..113 x 0..63 (0: on the screen).
u8 ClipOutcode(i32 x, i32 y);
// Clips the line to the screen into ClipX0..ClipY1. False (all four 0) when
// nothing of it is on the screen. Crossings with the bottom and right edges
// are taken one step outside and then put on row 63 or column 113.
bool ClipLine(i32 x0, i32 y0, i32 x1, i32 y1);
// Sets clear pixels from (x, y) downward (upward 0) or upward (1) until the
// first set pixel or the edge. A start off the screen draws nothing.
void LcdFillColumn(u8 x, u8 y, u8 upward);
// LcdFillColumn from row y in column after column, rightward (leftward 0) or
// leftward (1), until a column whose start pixel is set, or the edge.
void LcdFillColumns(u8 x, u8 y, u8 leftward, u8 upward);
// 255 * sin and 255 * cos of any whole angle in degrees (taken modulo 360).
// The second and fourth quadrants read the table one degree on: 179 - a and
// 359 - a.
i32 TableSin(i32 angle);
i32 TableCos(i32 angle);

} // namespace zeph
