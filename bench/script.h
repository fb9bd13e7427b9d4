// A bench script after reading and checking: one command per script line
// that does something. Nothing here runs; see executor.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/types.h"
#include "bench/frame_tally.h"
#include "bench/replay.h"
#include "lcd/framebuffer.h"
#include "unit/state_table.h"

namespace zeph::bench {

enum class Op {
    On,
    Off,
    Push,
    Right,
    Left,
    F1,
    F2,
    Slider,  // slider index and value
    KeyFast, // value 0 or 1
    Line,    // value 1 paced, 0 instant
    Noise,   // value: the bit error rate
    Baud,    // value: the sender's clock error in percent
    Gap,     // count: milliseconds
    Break,   // count: milliseconds
    Glitch,
    Connect,
    Disconnect,
    Rx,           // bytes (a whole frame already built for rxframe and rxbadframe)
    Tick,         // count
    AutoTick,     // count (0 off)
    Wait,         // count
    WaitTime,     // count: milliseconds
    WaitUntil,    // subject, compare, text (or number), within; Frames: the frame
    Print,        // subject
    Expect,       // subject and expected text (or picture)
    ExpectFrames, // frame, compare, number
    ClearFrames,
    ExpectHealth, // text: the figure's name; compare, number
    SaveLcd,      // path
    SaveState,    // path
    LoadState,    // path
    Replay,       // replay: the trace, its stretch and whether to check
    Close,
};

// What print and expect look at.
enum class Subject { Lcd, State, Variable, Lamp, Log, Tx, Frames };

// How wait until compares what it finds with its value.
enum class Compare { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

// What only some commands take, kept apart from the command itself, so that
// a script of many short lines stays small. Never changed once read, so
// that copies of a command may share it.
struct CommandParts {
    std::vector<u8> bytes;   // rx: the bytes (a whole frame already built for rxframe and rxbadframe)
    std::string path;        // expect lcd: the golden's path from the current folder
    std::vector<u8> picture; // expect lcd: the golden's frame buffer; empty when there is no golden yet
    std::vector<u8> ignored; // and its '?' pixels, not compared, as bits like the picture's; empty for none
    // wait until: the condition as written, how to compare, the value as a
    // number for the orderings, and how long to wait: passes, or virtual
    // milliseconds when withinMs.
    std::string condition;
    Compare compare = Compare::Equal;
    std::int64_t number = 0;
    std::int64_t within = 0;
    bool withinMs = false;
    std::shared_ptr<const ReplaySource> replay;
    FramePattern frame; // expect frames, wait until frame
};

struct Command {
    Op op = Op::Close;
    int line = 0;
    std::int64_t count = 0; // tick, wait, autotick; slider value; keyfast 0/1
    double value = 0;       // noise, baud
    int slider = 0;         // index into SliderRanges
    Subject subject = Subject::Lcd;
    const StateVariable* variable = nullptr;
    std::string text; // expected text in the form print gives; the path of save lcd and expect lcd
    std::shared_ptr<const CommandParts> parts; // none: every part as a CommandParts starts
    // The line as written, without its comment: where it lies in its
    // script's text (a served line's is its controller's).
    u32 sourceAt = 0;
    u32 sourceSize = 0;

    const CommandParts& Parts() const {
        static const CommandParts none;
        return parts ? *parts : none;
    }
};

struct Script {
    std::string name;   // as messages show it: the path given, or "-"
    std::string folder; // where relative paths inside the script resolve
    std::vector<Command> commands;
    // What was read but is worth a word ("x.zb:3: warning: t.trace:9: ..."):
    // a trace's cut last line, left out.
    std::vector<std::string> warnings;
    std::string text; // as read: the lines as written, for the timeline
};

} // namespace zeph::bench
