/*
 * Compares two LCD pictures pixel by pixel and shows where they differ, as numbers, as text or as
 * colours. CompareScreens comes first: its count and box go to MarkedDifference, which draws just
 * that box and reads the same pictures and mask again. DifferenceRgb needs no such result and
 * covers the whole screen. Nothing is kept between calls.
 */
#include "hosting/screen_diff.h"

#include "hosting/png_writer.h"
#include "lcd/frame_view.h"

namespace zeph::hosting {
namespace {

// The mask is a picture too: a dark pixel in it takes that position out of the comparison.
bool Ignored(const u8* ignored, int x, int y) {
    return ignored != nullptr && PixelDark(ignored, x, y);
}

} // namespace

ScreenDifference CompareScreens(const u8* expected, const u8* actual, const u8* ignored) {
    ScreenDifference d;
    // The box starts inside out, so the first differing pixel sets all four edges.
    d.left = LcdWidth;
    d.top = LcdHeight;
    d.right = -1;
    d.bottom = -1;
    for (int y = 0; y < LcdHeight; ++y) {
        for (int x = 0; x < LcdWidth; ++x) {
            if (PixelDark(expected, x, y) == PixelDark(actual, x, y) || Ignored(ignored, x, y)) continue;
            ++d.count;
            if (x < d.left) d.left = x;
            if (x > d.right) d.right = x;
            if (y < d.top) d.top = y;
            if (y > d.bottom) d.bottom = y;
        }
    }
    // Without a difference the box is still inside out; this puts it back to zeros.
    if (d.count == 0) d = ScreenDifference{};
    return d;
}

std::string MarkedDifference(const u8* expected, const u8* actual, const ScreenDifference& d,
                             const u8* ignored) {
    if (d.count == 0) return {};
    // Rows are numbered in a column of two digits and a blank.
    const std::string margin(3, ' ');
    std::string text;
    // The rightmost column decides how many header lines there are.
    const int places = d.right >= 100 ? 3 : d.right >= 10 ? 2 : 1;
    for (int place = places - 1; place >= 0; --place) {
        int unit = 1;
        for (int i = 0; i < place; ++i)
            unit *= 10;
        text += margin;
        for (int x = d.left; x <= d.right; ++x)
            text += x >= unit || place == 0 ? static_cast<char>('0' + x / unit % 10) : ' ';
        text += '\n';
    }
    for (int y = d.top; y <= d.bottom; ++y) {
        // Two characters hold rows up to 99; row 7 gets a leading blank.
        text += static_cast<char>(y >= 10 ? '0' + y / 10 : ' ');
        text += static_cast<char>('0' + y % 10);
        text += ' ';
        for (int x = d.left; x <= d.right; ++x) {
            const bool was = PixelDark(expected, x, y);
            const bool is = PixelDark(actual, x, y);
            // The mask is tested first, so an ignored pixel inside the box never shows as a
            // difference.
            text += Ignored(ignored, x, y) ? MarkIgnored
                    : was && is            ? MarkBoth
                    : is                   ? MarkExtra
                    : was                  ? MarkMissing
                                           : MarkNeither;
        }
        text += '\n';
    }
    return text;
}

std::vector<u8> DifferenceRgb(const u8* expected, const u8* actual, const u8* ignored) {
    u32 colours[LcdWidth * LcdHeight];
    for (int y = 0; y < LcdHeight; ++y) {
        for (int x = 0; x < LcdWidth; ++x) {
            const bool was = PixelDark(expected, x, y);
            const bool is = PixelDark(actual, x, y);
            colours[y * LcdWidth + x] = Ignored(ignored, x, y) ? LcdIgnoredRgb
                                        : was && is            ? DiffDarkRgb
                                        : is                   ? DiffExtraRgb
                                        : was                  ? DiffMissingRgb
                                                               : DiffClearRgb;
        }
    }
    return DoubledRgb(colours);
}

} // namespace zeph::hosting
