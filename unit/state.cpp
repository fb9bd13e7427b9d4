// The definitions of every state variable and the two resets, all from the
// one list.
#include "core/state.h"

#include "core/hooks.h"
#include "displays/attitude.h"
#include "displays/compass.h"
#include "lcd/framebuffer.h"
#include "lcd/shapes.h"
#include "link/calibration_progress.h"
#include "link/framing.h"
#include "unit/state_table.h"

namespace zeph {

// No initialiser is given, but namespace-scope storage starts as zero, so a variable holds 0 or a
// null page until something assigns it.
#define ZEPH_STATE(type, name, powerOn, declared, printed) type name;
#define ZEPH_SETTING(type, name, value, then) type name;
#define ZEPH_ARRAY(type, name, count, powerOn, printed) type name[count];
#include "core/state_list.inc"
#undef ZEPH_STATE
#undef ZEPH_SETTING
#undef ZEPH_ARRAY

// Only the ZEPH_SETTING entries produce code. Each runs its `then` straight after its own
// assignment, so a `then` sees earlier settings new and later ones old: list order matters.
void ResetSettings() {
#define ZEPH_STATE(type, name, powerOn, declared, printed)
#define ZEPH_SETTING(type, name, value, then)                                                                 \
    name = value;                                                                                            \
    then;
#define ZEPH_ARRAY(type, name, count, powerOn, printed)
#include "core/state_list.inc"
#undef ZEPH_STATE
#undef ZEPH_SETTING
#undef ZEPH_ARRAY
}

// Settings are zeroed too, not given their defaults; ResetSettings assigns those. Unlisted entries
// are included.
void ResetAllState() {
    for (const StateVariable& v : AllStateVariables) {
        switch (v.kind) {
        case StateKind::U8:
            for (u32 i = 0; i < v.count; ++i) static_cast<u8*>(v.address)[i] = 0;
            break;
        case StateKind::I32:
            for (u32 i = 0; i < v.count; ++i) static_cast<i32*>(v.address)[i] = 0;
            break;
        // Clears one element whatever the count, which suits the count of 1 that ZEPH_STATE gives.
        case StateKind::Page: *static_cast<PageRoutine*>(v.address) = nullptr; break;
        }
    }
}

} // namespace zeph
