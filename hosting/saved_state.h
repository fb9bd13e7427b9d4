// A saved state: the whole unit as it stood at the end of a frame, with the
// host's share (its clocks and the timer's phase, the sliders, the lamp and
// the last picture, the port) and the line's (its pace and faults, the bytes
// still on the wire, the session's open records), as a versioned text that
// any host writes and reads (docs/saved-states.md). A host that loads one
// goes on from that moment exactly as the saving run went on.
//
// How a host uses it:
//   save: StateRefusal() empty, then TakeUnit(state.unit), its own clocks,
//         sliders, lamp, picture and port into state.host, its UnitLine's
//         State() into state.line, and WriteStateFile (or WriteSavedState).
//   load: ReadStateFile (or ReadSavedState) into a scratch SavedState: it is
//         checked whole there, and a bad one leaves the running unit as it
//         was. LoadRefusal(state) must be empty: StateRefusal() here too,
//         and a state that is not Powered does not go into a unit that is on
//         (PowerOnDepth 1: its power-on is on the host's stack). Then
//         PutUnit(state.unit), the host's share back, the line's
//         SetState(state.line), and, when Powered(state) and the unit was
//         off, ResumeRunLoop() where the host would call PowerOn(): it
//         returns when the unit goes off, as PowerOn does. Into a unit that
//         is on, the running power-on simply goes on with the state.
//   The bench's share is BenchHost::SaveTo and LoadFrom (bench/bench_host.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "core/host.h"
#include "hosting/unit_line.h"
#include "lcd/framebuffer.h"
#include "unit/run_loop.h"

namespace zeph::hosting {

// The format's own number, the first line of every state; a ZEPH that reads
// another refuses the state, as it refuses one another version of ZEPH wrote.
inline constexpr int SavedStateFormat = 1;

// Every element of every variable of the instrument, in the state table's
// order; a page routine as its index in the page table, -1 for none.
struct UnitState {
    std::vector<std::int64_t> values;
};

// What the host keeps of the run besides the unit and the line.
struct HostState {
    monitor::Micros clockUs = 0;    // the host's clock, which the line's session reads
    std::int64_t timerPhaseMs = 0;  // since the timer last ticked, 0 .. TimerPeriodMs - 1
    std::int64_t passesPerTick = 0; // the bench's autotick: a tick every so many passes; 0 off
    std::int64_t passesSinceTick = 0;
    bool keyFast = false;
    i32 sliders[SliderCount] = {}; // where each slider stands, in SliderRanges' order
    Lamp lamp = Lamp::Red;
    u8 picture[FrameBufferSize] = {}; // the picture last presented
    bool portConnected = false;
};

struct SavedState {
    UnitState unit;
    HostState host;
    LineState line;
};

// Empty when the unit's state may be taken (or put back) now: the unit is
// off, or its one power-on waits at the end of a frame. Otherwise why not,
// as a message says it ("the unit is inside a command exchange, which holds
// the rest of its state on its own stack").
std::string StateRefusal();

// The unit's variables, all of them.
void TakeUnit(UnitState& unit);
void PutUnit(const UnitState& unit);
// Whether the state's unit was on (its one power-on at the end of a frame).
bool Powered(const SavedState& state);
// Empty when this state may be put back into the unit now: StateRefusal(),
// or a state whose unit was off offered to a unit that is on.
std::string LoadRefusal(const SavedState& state);
// The state's line for a host whose line is its own port (the window, the
// web page): without the faults and the gap a bench may have put on its wire.
LineState WithoutWireFaults(LineState line);

// The state as text, and read back: false, with a message that names the
// line and what is wrong with it, for a state of another format or version
// of ZEPH, one cut short or damaged, an unknown variable or page, a value
// out of range. state is then left as it was.
std::string WriteSavedState(const SavedState& state);
bool ReadSavedState(std::string_view text, SavedState& state, std::string& error);

// The same through a file, written whole or not at all; errors name the file.
inline constexpr std::size_t MaxStateBytes = 1 << 20;
bool WriteStateFile(const std::string& path, const SavedState& state, std::string& error);
bool ReadStateFile(const std::string& path, SavedState& state, std::string& error);

} // namespace zeph::hosting
