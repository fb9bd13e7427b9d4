// Text in the four fonts, and the 32 x 32 icons.
#pragma once

#include "base/types.h"
#include "lcd/framebuffer.h"

namespace zeph {

// Every routine takes a zero-terminated text and its top-left corner; x
// advances in 8-bit arithmetic, so text past the right edge is dropped and
// a start left of 0 (a wrapped x) loses its first columns. Codes without a
// glyph draw a blank cell and still advance. The Centered forms start half
// the text's width left of x.

// The 5 x 7 font in 6 x 8 cells from row y - 1 (the cell's top row and
// sixth column are spacing). From character number highlightFrom on (0: all;
// at or past the end: none) the cells are inverted, their clear pixels set.
void DrawSmallText(u8 x, u8 y, const char* text, u8 highlightFrom);
void DrawSmallTextCentered(u8 x, u8 y, const char* text, u8 highlightFrom);
// The 8 x 8 font in `mode`. tall 1: 8 x 16 cells, each glyph row twice
// (inverse has no effect then). inverse 1: the whole cell painted, the glyph
// clear on dark, whatever the mode.
void DrawText(u8 x, u8 y, const char* text, u8 tall, PixelMode mode, u8 inverse);
void DrawTextCentered(u8 x, u8 y, const char* text, u8 tall, PixelMode mode, u8 inverse);
// Digits and spaces in 12 x 24 cells; other codes draw nothing but advance.
void DrawMediumDigits(u8 x, u8 y, const char* text);
// Digits in 22 x 32 cells; '+', '-' (14 columns) and '.' (12) are drawn with
// lines; a space advances a whole cell.
void DrawBigDigits(u8 x, u8 y, const char* text);
// Icon 0..7 copied over columns 4..35, rows 16..47 (icon 4: rows 8..39).
// Icons above 7 draw nothing.
void DrawIcon(u8 icon);

} // namespace zeph
