// The horizon's turned points against the rotation as a plain cast of its
// long double result, in every build that draws them: the unit tests run it
// natively (x87 long doubles) and the web page's tests in WebAssembly
// (128-bit long doubles in software).
#pragma once

#include <climits>
#include <cmath>
#include <vector>

#include "displays/angles.h"
#include "displays/attitude.h"

namespace zeph::test {

// The rotation as a plain cast of the long double result truncates it.
inline RotatedPoint CastRotation(i32 x, i32 y, float c, float s) {
    constexpr long double Limit = 1 << 30;
    const auto cut = [&](long double v) {
        return static_cast<i32>(v < -Limit ? -Limit : (v > Limit ? Limit : v));
    };
    return {cut(static_cast<long double>(x) * c - static_cast<long double>(y) * s),
            cut(static_cast<long double>(x) * s + static_cast<long double>(y) * c)};
}

struct TurnedPoint {
    i32 bank; // as received; 0 for the far points
    i32 x, y;
    float c, s;
};

// Calls differ(point, got, want) for each point where RotatePoint and the
// cast disagree; returns how many points were compared. Every bank as
// received, and banks far outside -180..180 whose sine or cosine comes out
// tiny or odd; every pitch the display draws (-1000..1000) less the rungs'
// offsets, at the horizon's and the rungs' ends; and far points whose results
// are held at 2^30.
template <typename Differ> long CompareEveryTurnedPoint(Differ differ) {
    std::vector<i64> banks;
    for (i64 b = -180; b <= 180; ++b)
        banks.push_back(b);
    for (i64 k = 1; k <= 40; ++k)
        for (i64 b : {180 * k * 1000003, 90 * k * 1000003, -180 * k * 999983, k * 53687091})
            banks.push_back(b);
    for (i64 b : {i64{INT_MIN}, i64{INT_MAX}, i64{INT_MIN} + 180, i64{INT_MAX} - 90})
        banks.push_back(b);
    long compared = 0;
    const auto compare = [&](const TurnedPoint& p) {
        ++compared;
        const RotatedPoint got = RotatePoint(p.x, p.y, p.c, p.s);
        const RotatedPoint want = CastRotation(p.x, p.y, p.c, p.s);
        if (got.x != want.x || got.y != want.y) differ(p, got, want);
    };
    for (i64 bank : banks) {
        const i32 received = static_cast<i32>(bank);
        const double radians = static_cast<double>(received) * 3.141592653589793 * (1.0 / 180.0);
        const float c = static_cast<float>(std::cos(radians));
        const float s = static_cast<float>(std::sin(radians));
        for (i32 x : {-90, 90, -19, 19})
            for (i32 y = -1030; y <= 1030; ++y)
                compare({received, x, y, c, s});
    }
    for (i32 v : {INT_MIN, -(1 << 30) - 1, (1 << 30) + 1, INT_MAX})
        for (float f : {1.0f, -1.0f, 0.70710677f, 1e-17f})
            compare({0, v, v, f, f});
    return compared;
}

} // namespace zeph::test
