/*
 * Folds the corrected heading once: with TrueHeading at 1, 350 plus 20 gives 370, shown as 10.
 */
#include "core/heading.h"

#include "core/state.h"

namespace zeph {

i32 ShownHeading(i32 heading, i32 variation) {
    i32 shown = heading;
    if (TrueHeading == 1) {
        shown = heading + variation;
        if (shown > 360) shown -= 360;
        if (shown < 0) shown += 360;
    }
    if (shown == 360) shown = 0;
    return shown;
}

} // namespace zeph
