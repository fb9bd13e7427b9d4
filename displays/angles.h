// Whole-degree helpers shared by the flight displays. Sensor values reach the
// displays unchecked, so every value used as an angle or a table index is
// brought into range here, at the point of use; values already in range pass
// through unchanged.
#pragma once

#include <cstdint>

#include "base/types.h"

namespace zeph {

// Wide enough for every sum and product of two i32 values.
using i64 = std::int64_t;

// Any angle, as 0..359.
inline i32 WrapDegrees(i64 degrees) {
    i64 a = degrees % 360;
    if (a < 0) a += 360;
    return static_cast<i32>(a);
}

inline i64 Clamp64(i64 v, i64 lo, i64 hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

inline i64 Magnitude(i64 v) {
    return v < 0 ? -v : v;
}

} // namespace zeph
