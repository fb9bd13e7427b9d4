// The one doorway between the instrument and its surroundings. A host (the
// desktop window, the headless bench, a test) fills this table once; the
// instrument calls nothing else of it.
#pragma once

#include "base/types.h"

namespace zeph {

// Colour values of the status lamp.
enum class Lamp : u32 {
    Red = 255,    // range exceeded
    Maroon = 128, // normal
};

// Colours of the LCD picture, as 0xRRGGBB: dark pixels are black, clear ones
// take the colour of the panel around the LCD so that the two merge.
inline constexpr u32 LcdDarkRgb = 0x000000;
inline constexpr u32 LcdClearRgb = 0xC8C8C8;

// Every host's timer ticks this often, whether the instrument is on or off,
// and calls TimerTick: the instrument's counters and time-outs count these
// ticks (20 of them make its two-second period).
inline constexpr i32 TimerPeriodMs = 100;
// The pace the hosts give the frames by default, 25 a second: the run loop
// itself does not wait between frames, the host's ProcessEvents does.
inline constexpr i32 FramePeriodMs = 40;

struct HostInterface {
    // Runs the handlers of every pending host event (keys, sliders, timer
    // ticks, received bytes) and returns.
    void (*ProcessEvents)();
    // Copies FrameBuffer to the LCD picture.
    void (*PresentFrame)();
    void (*SetLcdVisible)(bool visible);
    void (*SetLamp)(Lamp colour);
    bool (*KeyFastChecked)();
    bool (*PortConnected)();
    void (*WriteByte)(u8 b);
    // One line of the communication log, without a line end.
    void (*AppendLog)(const char* line);
};

// Installs the host; nullptr installs one that does nothing.
void InstallHost(const HostInterface* host);
extern const HostInterface* Host;

// The loops that wait for the host's events, as WaitingIn names them.
inline constexpr u8 WaitNone = 0;     // no loop waits (the unit is off)
inline constexpr u8 WaitFrame = 1;    // the run loop, at the end of a frame
inline constexpr u8 WaitSplash = 2;   // the splash, between two of its frames
inline constexpr u8 WaitExchange = 3; // a command exchange, for its answer
inline constexpr u8 WaitReceiver = 4; // a frame to send, for the receiver to be idle
inline constexpr u8 LastWait = WaitReceiver;

// Lets the host process its pending events; every loop that waits calls it,
// saying which it is (WaitingIn holds that while the host runs). Once the
// window is closing it does nothing, so a waiting loop sees the close
// request and ends.
void PumpMessages(u8 site = WaitNone);

} // namespace zeph
