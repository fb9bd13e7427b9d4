/*
 * Expands the LCD's packed frame buffer into a picture of twice the size, writing straight into
 * the rows of an image that NewLcdImage has laid out.
 */
#include "host/lcd_image.h"

#include "core/host.h"
#include "lcd/frame_view.h"

namespace zeph::host {
namespace {

// Format_RGB32 expects 0xFF in the top byte.
constexpr QRgb Dark = 0xFF000000u | LcdDarkRgb;
constexpr QRgb Clear = 0xFF000000u | LcdClearRgb;

} // namespace

QImage NewLcdImage() {
    QImage image(LcdImageWidth, LcdImageHeight, QImage::Format_RGB32);
    image.fill(Clear);
    return image;
}

void FillLcdImage(QImage& image, const u8* frameBuffer) {
    for (int y = 0; y < LcdHeight; ++y) {
        auto* top = reinterpret_cast<QRgb*>(image.scanLine(2 * y));
        auto* bottom = reinterpret_cast<QRgb*>(image.scanLine(2 * y + 1));
        const u8* band = frameBuffer + BandStart(y);
        // A band byte holds several rows of one column; the mask picks row y's bit.
        const u8 mask = RowMaskOf(y);
        for (int x = 0; x < LcdWidth; ++x) {
            const QRgb colour = (band[x] & mask) != 0 ? Dark : Clear;
            // Pixel x = 3, y = 5 fills columns 6 and 7 of rows 10 and 11.
            top[2 * x] = top[2 * x + 1] = colour;
            bottom[2 * x] = bottom[2 * x + 1] = colour;
        }
    }
}

} // namespace zeph::host
