/*
 * Ties names in text to the instrument's variables and page routines. A variable's row carries its
 * name, element kind, address, element count and whether it is printed, which is enough for a loop
 * to find or reset it without knowing it. Page routines are plain pointers, so a second table
 * names them, and PageRoutineName and FindPageRoutine search it in opposite directions. The
 * lookups are linear and match names exactly.
 */
#include "core/state_table.h"

#include <cstring>

#include "core/state.h"
#include "displays/attitude.h"
#include "displays/compass.h"
#include "displays/main_display_page.h"
#include "lcd/framebuffer.h"
#include "lcd/shapes.h"
#include "link/framing.h"
#include "menus/menu.h"
#include "menus/pages.h"

namespace zeph {

namespace {
// The name is the variable's own spelling, made by #v, so renaming a variable also changes the
// text that finds it.
#define ZEPH_U8(v) {#v, StateKind::U8, &(v), 1, true}
#define ZEPH_I32(v) {#v, StateKind::I32, &(v), 1, true}
#define ZEPH_PAGE(v) {#v, StateKind::Page, &(v), 1, true}
// sizeof counts bytes, which equals the element count only because the elements are u8. v must be
// a true array, as a pointer would give the pointer's own size.
#define ZEPH_BYTES(v) {#v, StateKind::U8, (v), sizeof(v), true}
} // namespace

// The address loses its type here, so the compiler cannot tell when a row's kind disagrees with
// its variable. The last rows are written out because the macros set the printed flag to true.
const StateVariable StateVariables[] = {
    // Page and display state.
    ZEPH_U8(PendingEvent), ZEPH_PAGE(CurrentPage), ZEPH_PAGE(ReturnPage), ZEPH_U8(Cursor), ZEPH_U8(EditMode),
    ZEPH_U8(MainDisplay), ZEPH_U8(HeadingBugOn), ZEPH_I32(HeadingBug), ZEPH_U8(FromModeActive),
    ZEPH_U8(FromModeSeconds), ZEPH_U8(VariationStep),
    // Settings.
    ZEPH_U8(Contrast), ZEPH_U8(Backlight), ZEPH_U8(SlipShown), ZEPH_U8(BumpFactorIndex),
    ZEPH_U8(SlewFactorIndex), ZEPH_I32(SlipZero), ZEPH_U8(SlipSensHigh), ZEPH_I32(PitchTrim),
    ZEPH_U8(TwoMinuteTurn), ZEPH_U8(TurnBankShown), ZEPH_U8(CompassShown), ZEPH_U8(CompassInFlight),
    ZEPH_U8(CompassStyle), ZEPH_U8(TrueHeading), ZEPH_I32(Variation), ZEPH_U8(NumericShown), ZEPH_U8(LargeIcon),
    ZEPH_U8(GForceShown),
    // Sensor values.
    ZEPH_I32(Heading), ZEPH_I32(Bank), ZEPH_I32(Pitch), ZEPH_I32(Slip), ZEPH_I32(TurnRate), ZEPH_I32(GForceRaw),
    ZEPH_U8(AttitudeFlags), ZEPH_U8(AttitudeFormat), ZEPH_U8(AttitudeValid), ZEPH_U8(CompassValid),
    ZEPH_U8(CompassTimeout), ZEPH_U8(HeadingFromCompass), ZEPH_U8(TiltComp), ZEPH_I32(CalNs), ZEPH_I32(CalEw),
    ZEPH_I32(CalZ), ZEPH_I32(CalNsMin), ZEPH_I32(CalNsMax), ZEPH_I32(CalEwMin), ZEPH_I32(CalEwMax),
    ZEPH_I32(CalZMin), ZEPH_I32(CalZMax), ZEPH_I32(CalCount), ZEPH_I32(CalFitTenths),
    // Link and timing state.
    ZEPH_U8(AckReceived), ZEPH_U8(CalDataReceived), ZEPH_U8(CompassMsgReceived), ZEPH_U8(CommandTicks),
    ZEPH_U8(LastSendTick), ZEPH_U8(RangeExceededTicks), ZEPH_U8(CompassCalibrating), ZEPH_U8(RxState),
    // Simulation inputs.
    ZEPH_I32(SimHeading), ZEPH_I32(SimPitch), ZEPH_I32(SimBank), ZEPH_I32(SimSlip), ZEPH_I32(SimTurn),
    ZEPH_I32(SimGForce),
    // State of single subsystems.
    ZEPH_U8(PowerOffRequested), ZEPH_U8(SecondTicks), ZEPH_I32(ClipX0), ZEPH_I32(ClipY0), ZEPH_I32(ClipX1),
    ZEPH_I32(ClipY1), ZEPH_U8(BugLeft), ZEPH_U8(BugRight), ZEPH_I32(BugOffset), ZEPH_I32(GForceTenths),
    ZEPH_U8(TxAddress), ZEPH_U8(TxLength), ZEPH_BYTES(TxBody), ZEPH_U8(RxAddress), ZEPH_U8(RxLength),
    ZEPH_U8(RxRemaining), ZEPH_U8(RxChecksum), ZEPH_U8(RxMessageId), ZEPH_BYTES(RxPayload), ZEPH_U8(RxIndex),
    // Host bookkeeping, not printed.
    {"CloseRequested", StateKind::U8, &CloseRequested, 1, false},
    {"PowerOnDepth", StateKind::U8, &PowerOnDepth, 1, false},
    {"PowerOnRestartRequested", StateKind::U8, &PowerOnRestartRequested, 1, false},
    {"FrameBuffer", StateKind::U8, FrameBuffer, FrameBufferSize, false},
};

// Computed where the array's full size is known, so a new row is counted without further change.
const u32 StateVariableCount = sizeof StateVariables / sizeof StateVariables[0];

// Returns nullptr for an unknown name; case counts, so "heading" does not find Heading.
const StateVariable* FindStateVariable(const char* name) {
    for (const StateVariable& v : AllStateVariables) {
        if (std::strcmp(v.name, name) == 0) return &v;
    }
    return nullptr;
}

namespace {
// A page left out of this table is reported as "unknown" and cannot be found by name.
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
} // namespace

const char* PageRoutineName(PageRoutine page) {
    if (page == nullptr) return "none";
    for (const PageName& p : PageNames) {
        if (p.page == page) return p.name;
    }
    // This text does not convert back: FindPageRoutine returns false for it, whereas "none"
    // becomes nullptr again.
    return "unknown";
}

// The result tells success, since *page is rightly nullptr for "none"; on failure *page keeps its
// old value.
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
