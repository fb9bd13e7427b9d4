// The LCD at twice its size: one 228 x 128 picture per frame.
#pragma once

#include <QImage>

#include "base/types.h"

namespace zeph::host {

inline constexpr int LcdImageWidth = 228;
inline constexpr int LcdImageHeight = 128;

// A picture of the right size, every pixel clear.
QImage NewLcdImage();
// Paints each frame-buffer pixel as a 2 x 2 block: dark pixels in
// LcdDarkRgb, clear ones in LcdClearRgb.
void FillLcdImage(QImage& image, const u8* frameBuffer);

} // namespace zeph::host
