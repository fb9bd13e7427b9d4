// Helpers shared by the LCD tests: the picture as a set of dark pixels.
#pragma once

#include <set>
#include <utility>

#include "lcd/framebuffer.h"

namespace zeph::test {

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

inline PointSet DarkPixels() {
    PointSet dark;
    for (int y = 0; y < LcdHeight; ++y)
        for (int x = 0; x < LcdWidth; ++x)
            if (LcdGetPixel(static_cast<u8>(x), static_cast<u8>(y))) dark.insert({x, y});
    return dark;
}

inline int DarkCount() {
    return static_cast<int>(DarkPixels().size());
}

// Every pixel of the inclusive box, for comparing against DarkPixels.
inline PointSet Box(int x0, int y0, int x1, int y1) {
    PointSet box;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            box.insert({x, y});
    return box;
}

} // namespace zeph::test
