/*
 * Turns the state list into a table that reaches each variable by name at run time. A lookup
 * yields an entry whose kind tells how its untyped address must be read before the value becomes
 * text. Page values are function pointers, so a second table translates them to names and back.
 * Both tables are constant and searched from the front.
 */
#include "unit/state_table.h"

#include <cstdio>
#include <cstring>

#include "core/state.h"
#include "displays/attitude.h"
#include "displays/compass.h"
#include "lcd/framebuffer.h"
#include "lcd/shapes.h"
#include "link/calibration_progress.h"
#include "link/framing.h"
#include "menus/main_display_page.h"
#include "menus/menu.h"
#include "menus/pages.h"

namespace zeph {

namespace {

// Left undefined on purpose: a list type without a specialisation fails to build. A new kind also
// needs a case in the switches that cast by kind.
template <typename T> constexpr StateKind KindOf();
template <> constexpr StateKind KindOf<u8>() {
    return StateKind::U8;
}
template <> constexpr StateKind KindOf<i32>() {
    return StateKind::I32;
}
template <> constexpr StateKind KindOf<PageRoutine>() {
    return StateKind::Page;
}

constexpr bool Printed = true;
constexpr bool Unprinted = false;
using enum PowerOnRule;

} // namespace

const StateVariable StateVariables[] = {
#define ZEPH_STATE(type, name, powerOn, declared, printed)                                                   \
    {#name, KindOf<type>(), &name, 1, printed, powerOn},
#define ZEPH_SETTING(type, name, value, then) {#name, KindOf<type>(), &name, 1, Printed, Default},
#define ZEPH_ARRAY(type, name, count, powerOn, printed)                                                      \
    {#name, KindOf<type>(), name, count, printed, powerOn},
#include "core/state_list.inc"
#undef ZEPH_STATE
#undef ZEPH_SETTING
#undef ZEPH_ARRAY
};

// Counted here because the header declares the array without a size, so sizeof works only beside
// the definition.
const u32 StateVariableCount = sizeof StateVariables / sizeof StateVariables[0];

const StateVariable* FindStateVariable(const char* name) {
    for (const StateVariable& v : AllStateVariables) {
        if (std::strcmp(v.name, name) == 0) return &v;
    }
    return nullptr;
}

// The index is not checked, so it must stay below variable.count. Pages leave `out` untouched; use
// the returned pointer, not the buffer.
const char* StateValueText(const StateVariable& variable, u32 index, char (&out)[StateValueTextSize]) {
    switch (variable.kind) {
    case StateKind::Page: return PageRoutineName(static_cast<const PageRoutine*>(variable.address)[index]);
    case StateKind::I32:
        std::snprintf(out, sizeof out, "%d",
                      static_cast<int>(static_cast<const i32*>(variable.address)[index]));
        break;
    case StateKind::U8:
        std::snprintf(out, sizeof out, "%u",
                      static_cast<unsigned>(static_cast<const u8*>(variable.address)[index]));
        break;
    }
    return out;
}

const PageName PageNames[] = {
    {MainDisplayPage, "MainDisplayPage"},
    {MainMenuPage, "MainMenuPage"},
    {DonePage, "DonePage"},
    {CommsErrorPage, "CommsErrorPage"},
    {DisplaySetupPage, "DisplaySetupPage"},
    {ContrastPage, "ContrastPage"},
    {HorizonSetupPage, "HorizonSetupPage"},
    {BumpFactorPage, "BumpFactorPage"},
    {SlewFactorPage, "SlewFactorPage"},
    {TurnBankSourcePage, "TurnBankSourcePage"},
    {CompassSetupPage, "CompassSetupPage"},
    {DevCalConfirmPage, "DevCalConfirmPage"},
    {DevCalTurnPage, "DevCalTurnPage"},
    {SensorDataPage, "SensorDataPage"},
    {ClearDevCalPage, "ClearDevCalPage"},
    {AlignmentPage, "AlignmentPage"},
};
const u32 PageNameCount = sizeof PageNames / sizeof PageNames[0];

// Null is answered before the search, as the table has no row for it.
const char* PageRoutineName(PageRoutine page) {
    if (page == nullptr) return "none";
    for (const PageName& p : PageNames) {
        if (p.page == page) return p.name;
    }
    return "unknown";
}

// On failure *page keeps its old value. "unknown" has no row, so that answer from PageRoutineName
// cannot be turned back into a routine.
bool FindPageRoutine(const char* name, PageRoutine* page) {
    if (std::strcmp(name, "none") == 0) {
        *page = nullptr;
        return true;
    }
    for (const PageName& p : PageNames) {
        if (std::strcmp(p.name, name) == 0) {
            *page = p.page;
            return true;
        }
    }
    return false;
}

} // namespace zeph
