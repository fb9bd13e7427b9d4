// The heading the instrument shows, from a sensor's or a slider's heading.
#pragma once

#include "base/types.h"

namespace zeph {

// With TrueHeading set, `heading` plus `variation` brought back by at most
// one 360 (a healthy 0..359 heading and a -99..99 variation land in 0..359);
// without it, `heading` as it is. Either way 360 reads 0. A wild heading
// stays wild: only one turn is ever taken off.
// The simulated heading passes -Variation (it takes the variation off); a
// received one passes Variation.
i32 ShownHeading(i32 heading, i32 variation);

} // namespace zeph
