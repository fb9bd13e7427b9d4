// Power-on, the frame loop, and the input handlers that every host calls
// from its event processing.
#pragma once

#include "base/types.h"

namespace zeph {

// How deep power-ons nest. Each level holds a splash or a run loop, with the
// host's event processing, on the stack; the bound keeps the stack small and
// PowerOnDepth far from wrapping, however often ON is pressed.
inline constexpr u8 MaxPowerOnDepth = 8;

// The ON button: power-on sequence, splash, then frames until OFF (or until
// the host asks to close). ON pressed while the unit is on nests a new
// power-on inside the running one; at MaxPowerOnDepth it starts the innermost
// power-on again instead (defaults, splash, main display) once that one's
// current splash frame or run-loop frame has ended, as OFF would end it.
void PowerOn();
// Goes on with a unit whose state a host has put back as it stood at the end
// of a frame of its one power-on (PowerOnDepth 1, the frame presented, its
// events being processed): the rest of that frame's event processing, then
// its frames, as that power-on would, until OFF. A host calls it where it
// would call PowerOn.
void ResumeRunLoop();
// The OFF button: the run loop ends at the end of the current frame.
void PowerOff();
// The host's window is closing: every running loop, nested or waiting inside
// a page, ends as soon as it next looks, and no new power-on starts.
void RequestClose();

// Face keys and knob: each stores its event only while none is pending.
void PressPush();
void TurnKnobRight();
void TurnKnobLeft();
void PressF1();
void PressF2();

// Slider moves: the simulation inputs used while the port is closed.
void SetSimHeading(i32 position);
void SetSimPitch(i32 position);
void SetSimBank(i32 position);
void SetSimSlip(i32 position);
void SetSimTurn(i32 position); // also marks the attitude data as carrying a turn rate
void SetSimGForce(i32 position);

// Slider ranges, for hosts that build or check the sliders.
inline constexpr int SliderCount = 6;
struct SliderRange {
    const char* name;
    i32 min;
    i32 max;
};
extern const SliderRange SliderRanges[SliderCount]; // heading, pitch, roll, slip, turn, g

// The slider at index (SliderRanges' order) moved to position: the one of
// the moves above that it stands for. An index outside the table does nothing.
void SetSlider(int index, i32 position);

// The 100 ms timer.
void TimerTick();

} // namespace zeph
