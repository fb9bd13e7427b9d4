// The instrument's whole memory: process-wide variables of fixed width.
// Every variable is 0 at program start; power-on sets the settings back to
// their defaults (ResetSettings) and clears part of the rest (Button1Click).
#pragma once

#include "core/types.h"

namespace zeph {

// Page and display state.
extern u8 PendingEvent;
extern PageRoutine CurrentPage;
extern PageRoutine ReturnPage;
extern u8 Cursor;
extern u8 EditMode;
extern u8 MainDisplay;
extern u8 HeadingBugOn;
extern i32 HeadingBug;
extern u8 FromModeActive;
extern u8 FromModeSeconds;
extern u8 VariationStep;

// Settings, given their defaults by ResetSettings at every power-on.
extern u8 Contrast;
extern u8 Backlight;
extern u8 SlipShown;
extern u8 BumpFactorIndex;
extern u8 SlewFactorIndex;
extern i32 SlipZero;
extern u8 SlipSensHigh;
extern i32 PitchTrim;
extern u8 TwoMinuteTurn;
extern u8 TurnBankShown;
extern u8 CompassShown;
extern u8 CompassInFlight;
extern u8 CompassStyle;
extern u8 TrueHeading;
extern i32 Variation;
extern u8 NumericShown;
extern u8 LargeIcon;
extern u8 GForceShown;

// Sensor values.
extern i32 Heading;
extern i32 Bank;
extern i32 Pitch;
extern i32 Slip;
extern i32 TurnRate;
extern i32 GForceRaw;
extern u8 AttitudeFlags;
extern u8 AttitudeFormat;
extern u8 AttitudeValid;
extern u8 CompassValid;
extern u8 CompassTimeout;
extern u8 HeadingFromCompass;
extern u8 TiltComp;
extern i32 CalNs, CalEw, CalZ;
extern i32 CalNsMin, CalNsMax, CalEwMin, CalEwMax, CalZMin, CalZMax;
extern i32 CalCount, CalFitTenths;

// Link and timing state.
extern u8 AckReceived;
extern u8 CalDataReceived;
extern u8 CompassMsgReceived;
extern u8 CommandTicks;
extern u8 LastSendTick;
extern u8 RangeExceededTicks;
extern u8 CompassCalibrating;
extern u8 RxState;

// Simulation inputs: the slider positions.
extern i32 SimHeading;
extern i32 SimPitch;
extern i32 SimBank;
extern i32 SimSlip;
extern i32 SimTurn;
extern i32 SimGForce;

// Run loop and timer bookkeeping.
extern u8 PowerOffRequested;
extern u8 SecondTicks;
// Set once by the host when its window closes: every running loop ends.
extern u8 CloseRequested;
// How many power-ons are running, one inside the other (0: the unit is off).
// Never above MaxPowerOnDepth (core/run_loop.h).
extern u8 PowerOnDepth;
// ON pressed while the innermost power-on runs at the deepest nesting: that
// power-on starts again from its beginning instead of nesting deeper.
extern u8 PowerOnRestartRequested;

// Gives every setting its power-on default, in the unit's order.
void ResetSettings();

// Puts every variable of the instrument back to its program-start value
// (all 0, no pages, frame buffer blank). For hosts that start afresh.
void ResetAllState();

} // namespace zeph
