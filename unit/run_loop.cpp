/*
 * Runs the unit from power-on to OFF. PowerOn leads through RunPowerOns to the splash and then
 * RunLoop, which takes the sensor values, draws the current page, presents it and lets the host
 * process events. Inputs and buttons only store values or set request flags, which the loops look
 * at once a frame. Since events are processed inside a frame, a PowerOn pressed there runs as a
 * nested call.
 */
#include "unit/run_loop.h"

#include <cstdio>

#include "core/heading.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/state.h"
#include "lcd/framebuffer.h"
#include "link/message_forms.h"
#include "menus/main_display_page.h"
#include "unit/splash.h"

namespace zeph {
namespace {

void LogValue(const char* label, i32 value) {
    char line[32];
    std::snprintf(line, sizeof line, "%s%d", label, static_cast<int>(value));
    Host->AppendLog(line);
}

// Without a port the sliders stand in for the sensors.
void TakeSensorValues() {
    // With a port the values are only logged: they and their validity flags stay as reception left
    // them.
    if (Host->PortConnected()) {
        LogValue("Pitch:", Pitch);
        LogValue("Bank:", Bank);
        LogValue("Slip:", Slip);
        LogValue("Turn:", TurnRate);
        return;
    }
    // The simulated heading takes the variation off; a received one adds it.
    Heading = ShownHeading(SimHeading, -Variation);
    Pitch = SimPitch;
    Bank = SimBank;
    Slip = SimSlip;
    TurnRate = SimTurn;
    GForceRaw = SimGForce;
    CompassValid = 1;
    AttitudeValid = 1;
}

// OFF, a closing window or a restart ends the frames.
bool LoopEnds() {
    // The OFF flag is not cleared on leaving, so the OFF that ends a nested loop ends the loops
    // around it too.
    return PowerOffRequested != 0 || CloseRequested != 0 || PowerOnRestartRequested != 0;
}

void RunLoop() {
    for (;;) {
        TakeSensorValues();
        SwitchBacklight();
        // Loaded again in each frame while the flag is set, so the lamp stays red for 15 timer
        // ticks, 1.5 seconds, after the last such frame.
        if (AttitudeValid == 1 && (AttitudeFlags & AttitudeRangeExceeded) != 0) RangeExceededTicks = 15;
        Host->SetLamp(RangeExceededTicks != 0 ? Lamp::Red : Lamp::Maroon);
        VariationStep = Host->KeyFastChecked() ? 10 : 1;

        Host->SetLcdVisible(false);
        LcdClear();
        Host->SetLcdVisible(true);
        if (CurrentPage != nullptr) CurrentPage();
        Host->SetLcdVisible(false);
        Host->PresentFrame();
        Host->SetLcdVisible(true);
        // Events come after the frame is presented, so a key pressed now reaches the page in the
        // next frame.
        PumpMessages(WaitFrame);
        if (LoopEnds()) return;
    }
}

// One power-on's sequence and frames, again from its start while ON asks
// for that at the deepest nesting.
void RunPowerOns() {
    do {
        // Left set, this flag would stop the new splash after its first frame.
        PowerOnRestartRequested = 0;
        ResetSettings();
        MainDisplay = 0;
        PendingEvent = EvNone;
        SplashScreen();
        // In a do-while, continue goes to the condition at the bottom: a close leaves, a restart
        // goes round again.
        if (CloseRequested != 0 || PowerOnRestartRequested != 0) continue;
        SplashDoneHook();
        // Drops an OFF pressed during the splash, which would otherwise end the run loop after one
        // frame.
        PowerOffRequested = 0;
        CurrentPage = MainDisplayPage;
        Cursor = 0;
        HeadingBugOn = 0;
        FromModeActive = 0;
        RxState = 0;
        CompassValid = 0;
        AttitudeValid = 0;
        HeadingFromCompass = 0;
        TiltComp = 1;
        AttitudeFlags = 0;
        RangeExceededTicks = 0;
        CompassCalibrating = 0;
        RunLoop();
    } while (PowerOnRestartRequested != 0 && CloseRequested == 0);
}

void StoreEvent(u8 event) {
    if (PendingEvent == EvNone) PendingEvent = event;
}

} // namespace

void PowerOn() {
    if (CloseRequested != 0) return;
    if (PowerOnDepth >= MaxPowerOnDepth) {
        // The innermost level sees the flag first and clears it as it starts again, so the outer
        // levels carry on undisturbed.
        PowerOnRestartRequested = 1;
        return;
    }
    ++PowerOnDepth;
    RunPowerOns();
    --PowerOnDepth;
}

void ResumeRunLoop() {
    // Nothing of the power-on is on the stack: this call stands where it stood.
    WaitingIn = WaitNone;
    PumpMessages(WaitFrame);
    if (!LoopEnds()) RunLoop();
    if (PowerOnRestartRequested != 0 && CloseRequested == 0) RunPowerOns();
    // Pairs with the increment made by the PowerOn that this call stands in for.
    --PowerOnDepth;
}

void PowerOff() {
    PowerOffRequested = 1;
}

void RequestClose() {
    CloseRequested = 1;
}

void PressPush() {
    StoreEvent(EvPush);
}
void TurnKnobRight() {
    StoreEvent(EvKnobRight);
}
void TurnKnobLeft() {
    StoreEvent(EvKnobLeft);
}
void PressF1() {
    StoreEvent(EvF1);
}
void PressF2() {
    StoreEvent(EvF2);
}

// The order has to match the Moves table in SetSlider, which uses the same index.
const SliderRange SliderRanges[SliderCount] = {
    {"heading", 0, 359}, {"pitch", -90, 90},  {"roll", -180, 180},
    {"slip", -50, 50},   {"turn", -180, 180}, {"g", 0, 65535},
};

void SetSimHeading(i32 position) {
    SimHeading = position;
}
void SetSimPitch(i32 position) {
    SimPitch = position;
}
void SetSimBank(i32 position) {
    SimBank = position;
}
void SetSimSlip(i32 position) {
    SimSlip = position;
}
void SetSimTurn(i32 position) {
    SimTurn = position;
    AttitudeFormat = 2;
}
void SetSimGForce(i32 position) {
    SimGForce = position;
}

void SetSlider(int index, i32 position) {
    static void (*const Moves[SliderCount])(i32) = {SetSimHeading, SetSimPitch, SetSimBank,
                                                    SetSimSlip,    SetSimTurn,  SetSimGForce};
    if (index >= 0 && index < SliderCount) Moves[index](position);
}

void TimerTick() {
    ++CommandTicks;
    if (RangeExceededTicks > 0) --RangeExceededTicks;
    const u8 old = SecondTicks++;
    // SecondTicks runs from 0 to 19, so the 20th tick is the one that finds 19.
    if (old < 19) return;
    SecondTicks = 0;
    // Every 20th tick: the two-second period.
    if (FromModeSeconds > 0) {
        --FromModeSeconds;
    } else {
        FromModeActive = 0;
    }
    if (CompassTimeout > 0) {
        --CompassTimeout;
    } else {
        // With the port closed, the next frame marks the compass valid again.
        CompassValid = 0;
    }
}

} // namespace zeph
