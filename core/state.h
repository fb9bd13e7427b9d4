// The instrument's whole memory: process-wide variables of fixed width,
// listed once in core/state_list.inc with what power-on does to each.
// Every variable is 0 at program start; power-on sets the settings back to
// their defaults (ResetSettings) and clears part of the rest (PowerOn).
#pragma once

#include "base/types.h"

namespace zeph {

// MainDisplay: the flight display the main display page shows.
inline constexpr u8 DisplayAttitude = 0;
inline constexpr u8 DisplayCompass = 1;
inline constexpr u8 DisplayTurnBank = 2;
inline constexpr u8 LastMainDisplay = DisplayTurnBank;

// CompassStyle: how the compass display draws the heading.
inline constexpr u8 CompassNumeric = 0;
inline constexpr u8 CompassMixed = 1;
inline constexpr u8 CompassCard1 = 2;
inline constexpr u8 CompassCard2 = 3;
inline constexpr u8 CompassRose = 4;
inline constexpr u8 LastCompassStyle = CompassRose;

#define ZEPH_DECLARED_Core(type, name) extern type name;
#define ZEPH_DECLARED_Owner(type, name)
#define ZEPH_STATE(type, name, powerOn, declared, printed) ZEPH_DECLARED_##declared(type, name)
#define ZEPH_SETTING(type, name, value, then) extern type name;
#define ZEPH_ARRAY(type, name, count, powerOn, printed)
#include "core/state_list.inc"
#undef ZEPH_STATE
#undef ZEPH_SETTING
#undef ZEPH_ARRAY
#undef ZEPH_DECLARED_Core
#undef ZEPH_DECLARED_Owner

// The variables and the two resets below are defined in unit/state.cpp, on top
// of every folder whose header declares a variable of its own.

// Gives every setting its power-on default, in the unit's order.
void ResetSettings();

// Puts every variable of the instrument back to its program-start value
// (all 0, no pages, frame buffer blank). For hosts that start afresh.
void ResetAllState();

} // namespace zeph
