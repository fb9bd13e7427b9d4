// A scenario: console commands at given times, one a line,
//     at SECONDS COMMAND
// counted from the start of zeph-sensors, in time order (SECONDS a decimal
// number, or a time with its unit: "1.5s", "500ms", "2m"); '#' begins a
// comment line. Every line is checked before anything runs.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "sensors/commands.h"

namespace sensors {

struct ScenarioStep {
    double at;        // seconds from the start
    std::string text; // the command as written
    Command command;
};

class Scenario {
  public:
    // The longest time a step may wait for, in seconds (a day).
    static constexpr double LastTime = 86400;
    // The largest file read, some hundreds of thousands of steps; a longer
    // one, or a device without an end, is refused before it fills memory.
    static constexpr std::size_t MaxBytes = std::size_t{16} << 20;

    // Reads and checks the file. On a fault returns false with
    // "FILE:LINE: reason" (or why the file cannot be read) in error.
    bool Load(const std::string& path, std::string& error);
    // Takes the next step that is due at `elapsed` seconds.
    bool NextDue(double elapsed, ScenarioStep& step);
    // When the next step is due, in seconds from the start; negative when
    // none is left.
    double NextAt() const { return steps_.empty() ? -1 : steps_.front().at; }

  private:
    std::deque<ScenarioStep> steps_;
};

} // namespace sensors
