// The tools zeph-bench --mcp offers an agent: their names, one-line
// descriptions, argument schemas and annotations as tools/list gives them,
// and each call read into what it asks of the bench: script lines to run in
// turn (the bench's own words), then a reading of the instrument that makes
// the answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/served_values.h"

namespace zeph::bench::mcp {

// How long a wait may be, in passes and in virtual milliseconds: a call
// answers within seconds of the wall clock.
inline constexpr std::int64_t MostPasses = 100000;
inline constexpr std::int64_t MostMs = 3600000;
// The most presses one call makes, and the most lines a script call runs.
inline constexpr std::int64_t MostPresses = 100;
inline constexpr std::size_t MostScriptLines = 10000;
// The screenshot's magnification: 2 is the window's size.
inline constexpr std::int64_t DefaultScale = 2;
inline constexpr std::int64_t MostScale = 8;

// What the answer of a call is made from once its lines have run.
enum class Finish {
    Said,         // the sentence in Call::said
    WaitUntil,    // whether the condition held
    Screenshot,   // the picture, as a PNG and as text rows
    State,        // the variables named (all, for none)
    Frames,       // the line's records since the last call
    Lamp,         // the lamp's colour
    RunScript,    // what the lines printed and which checks failed
    ExpectScreen, // whether the screen matches the golden, with the difference picture
};

struct Call {
    std::vector<std::string> lines; // script lines, run in turn
    Finish finish = Finish::Said;
    std::string said;
    std::int64_t scale = DefaultScale; // screenshot
    std::vector<std::string> names;    // state: empty for every listed variable
};

// The tools, as the "tools" of a tools/list answer.
Json ToolList();

// Reads a call of the tool `name` with its arguments (an object); false
// with a sentence an agent can act on (an argument out of range is refused
// with the range, an unknown tool with the tools' names).
bool PlanCall(const std::string& name, const Json& arguments, Call& call, std::string& error);

} // namespace zeph::bench::mcp
