// Text in the four fonts, and the 32 x 32 icons.
#pragma once

#include "core/types.h"
#include "lcd/framebuffer.h"

namespace zeph {

void DrawSmallText(u8 x, u8 y, const char* text, u8 highlightFrom);
void DrawSmallTextCentered(u8 x, u8 y, const char* text, u8 highlightFrom);
void DrawText(u8 x, u8 y, const char* text, u8 tall, PixelMode mode, u8 inverse);
void DrawTextCentered(u8 x, u8 y, const char* text, u8 tall, PixelMode mode, u8 inverse);
void DrawMediumDigits(u8 x, u8 y, const char* text);
void DrawBigDigits(u8 x, u8 y, const char* text);
void DrawIcon(u8 icon);

} // namespace zeph
