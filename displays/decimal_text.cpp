/*
 * Turns integers into decimal text without printf: PutDecimal collects the digits lowest first and
 * copies them out reversed, and PutSignedTenths writes its own sign before calling it for the
 * whole part, so that -7 tenths keeps its minus as -0.7.
 */
#include "displays/decimal_text.h"

#include <cstdint>

namespace zeph {

char* PutDecimal(char* out, i64 v, int width) {
    // The magnitude in unsigned arithmetic, so that the most negative value
    // has one too.
    std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char digits[20];
    int n = 0;
    // Runs at least once, so that 0 still yields a digit.
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (v < 0) {
        *out++ = '-';
        --width;
    }
    for (int zeros = width - n; zeros > 0; --zeros)
        *out++ = '0';
    while (n > 0)
        *out++ = digits[--n];
    *out = 0;
    return out;
}

char* PutSignedTenths(char* out, i32 tenths) {
    *out++ = tenths < 0 ? '-' : '+';
    const i32 magnitude = tenths < 0 ? -tenths : tenths;
    out = PutDecimal(out, magnitude / 10);
    *out++ = '.';
    *out++ = static_cast<char>('0' + magnitude % 10);
    *out = 0;
    return out;
}

} // namespace zeph
