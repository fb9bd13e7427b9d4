// Provisional: the shapes, the text routines and their tables are still to
// come; these draw nothing.
#include "lcd/fonts.h"
#include "lcd/shapes.h"
#include "lcd/text.h"

namespace zeph {

i32 ClipX0, ClipY0, ClipX1, ClipY1;
const u8 SineTable[90] = {};
const u8 SmallFont[96 * 5] = {};
const u8 TextFont[96 * 8] = {};
const u8 MediumDigitFont[11 * 36] = {};
const u8 BigDigitFont[13 * 88] = {};
const u8 IconStrip[1024] = {};

void LcdLine(i32, i32, i32, i32, PixelMode) {}
void LcdFrame(u8, u8, u8, u8, PixelMode) {}
void LcdFillBox(u8, u8, u8, u8, PixelMode) {}
void LcdCirclePoints(u8, u8, u8, u8, PixelMode) {}
void LcdCircle(u8, u8, u8, PixelMode) {}
u8 ClipOutcode(i32, i32) { return 0; }
bool ClipLine(i32, i32, i32, i32) { return false; }
void LcdFillColumn(u8, u8, u8) {}
void LcdFillColumns(u8, u8, u8, u8) {}
i32 TableSin(i32) { return 0; }
i32 TableCos(i32) { return 0; }

void DrawSmallText(u8, u8, const char*, u8) {}
void DrawSmallTextCentered(u8, u8, const char*, u8) {}
void DrawText(u8, u8, const char*, u8, PixelMode, u8) {}
void DrawTextCentered(u8, u8, const char*, u8, PixelMode, u8) {}
void DrawMediumDigits(u8, u8, const char*) {}
void DrawBigDigits(u8, u8, const char*) {}
void DrawIcon(u8) {}

} // namespace zeph
