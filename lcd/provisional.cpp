// Provisional: the text routines and their tables are still to come; these
// draw nothing.
#include "lcd/fonts.h"
#include "lcd/text.h"

namespace zeph {

const u8 SmallFont[96 * 5] = {};
const u8 TextFont[96 * 8] = {};
const u8 MediumDigitFont[11 * 36] = {};
const u8 BigDigitFont[13 * 88] = {};
const u8 IconStrip[1024] = {};

void DrawSmallText(u8, u8, const char*, u8) {}
void DrawSmallTextCentered(u8, u8, const char*, u8) {}
void DrawText(u8, u8, const char*, u8, PixelMode, u8) {}
void DrawTextCentered(u8, u8, const char*, u8, PixelMode, u8) {}
void DrawMediumDigits(u8, u8, const char*) {}
void DrawBigDigits(u8, u8, const char*) {}
void DrawIcon(u8) {}

} // namespace zeph
