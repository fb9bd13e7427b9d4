/*
 * Holds the variables' storage and two ways of resetting it. No definition here has an
 * initialiser, so static storage starts each at 0. ResetSettings writes chosen defaults to the
 * settings alone, while ResetAllState zeroes whatever the state table lists, settings included; a
 * host that wants the defaults after a full reset must call ResetSettings afterwards.
 */
#include "core/state.h"

#include "core/hooks.h"
#include "core/state_table.h"

namespace zeph {

u8 PendingEvent;
PageRoutine CurrentPage;
PageRoutine ReturnPage;
u8 Cursor;
u8 EditMode;
u8 MainDisplay;
u8 HeadingBugOn;
i32 HeadingBug;
u8 FromModeActive;
u8 FromModeSeconds;
u8 VariationStep;

u8 Contrast;
u8 Backlight;
u8 SlipShown;
u8 BumpFactorIndex;
u8 SlewFactorIndex;
i32 SlipZero;
u8 SlipSensHigh;
i32 PitchTrim;
u8 TwoMinuteTurn;
u8 TurnBankShown;
u8 CompassShown;
u8 CompassInFlight;
u8 CompassStyle;
u8 TrueHeading;
i32 Variation;
u8 NumericShown;
u8 LargeIcon;
u8 GForceShown;

i32 Heading;
i32 Bank;
i32 Pitch;
i32 Slip;
i32 TurnRate;
i32 GForceRaw;
u8 AttitudeFlags;
u8 AttitudeFormat;
u8 AttitudeValid;
u8 CompassValid;
u8 CompassTimeout;
u8 HeadingFromCompass;
u8 TiltComp;
i32 CalNs, CalEw, CalZ;
i32 CalNsMin, CalNsMax, CalEwMin, CalEwMax, CalZMin, CalZMax;
i32 CalCount, CalFitTenths;

u8 AckReceived;
u8 CalDataReceived;
u8 CompassMsgReceived;
u8 CommandTicks;
u8 LastSendTick;
u8 RangeExceededTicks;
u8 CompassCalibrating;
u8 RxState;

i32 SimHeading;
i32 SimPitch;
i32 SimBank;
i32 SimSlip;
i32 SimTurn;
i32 SimGForce;

u8 PowerOffRequested;
u8 SecondTicks;
u8 CloseRequested;
u8 PowerOnDepth;
u8 PowerOnRestartRequested;

// Each hook runs after its setting is stored, so that it would find the new value. BacklightOn is
// called directly because Backlight has just become 1.
void ResetSettings() {
    Contrast = 37;
    ApplyContrast();
    Backlight = 1;
    BacklightOn();
    SlipShown = 1;
    BumpFactorIndex = 0;
    SlewFactorIndex = 0;
    SlipZero = 0;
    SlipSensHigh = 0;
    PitchTrim = 0;
    TwoMinuteTurn = 1;
    TurnBankShown = 1;
    CompassShown = 1;
    CompassInFlight = 1;
    CompassStyle = 2;
    TrueHeading = 0;
    Variation = 0;
    NumericShown = 0;
    LargeIcon = 1;
    GForceShown = 1;
}

void ResetAllState() {
    for (const StateVariable& v : AllStateVariables) {
        // The kind picks the width of each write, so it must match the variable: an I32 entry over
        // a single u8 would also zero the three bytes after it.
        switch (v.kind) {
        case StateKind::U8:
            for (u32 i = 0; i < v.count; ++i) static_cast<u8*>(v.address)[i] = 0;
            break;
        case StateKind::I32:
            for (u32 i = 0; i < v.count; ++i) static_cast<i32*>(v.address)[i] = 0;
            break;
        case StateKind::Page: *static_cast<PageRoutine*>(v.address) = nullptr; break;
        }
    }
}

} // namespace zeph
