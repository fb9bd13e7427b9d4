// Live control of the running sensors: the console on standard input and
// the scenario's timed steps, both through the one command language.
// Answers and errors go to standard output, one line each.
#pragma once

#include "sensors/console_input.h"
#include "sensors/paced_writer.h"
#include "sensors/scenario.h"
#include "sensors/sensor_clock.h"
#include "simulation/sensor_pair.h"
#include "simulation/wire.h"

namespace sensors {

class Control {
  public:
    Control(SensorPair& pair, const FrameReceiver& receiver, PacedWriter& wire, Scenario scenario,
            Clock::time_point start, const SensorClock& clock);

    // The console's descriptor to poll now, or -1.
    int PollFd() const { return console_.PollFd(); }
    // The console is readable: runs its complete lines. Times here are the
    // wall clock's; the scenario and the pair keep the sensors' clock.
    void ReadConsole(Clock::time_point now);
    // Runs the scenario's steps that are due.
    void RunDue(Clock::time_point now);
    // The next scenario step, or max() when none is left.
    Clock::time_point NextWake() const;
    // A quit command has run.
    bool QuitRequested() const { return quit_; }

  private:
    std::string Run(const Command& command, Clock::time_point now);

    SensorPair& pair_;
    const FrameReceiver& receiver_;
    PacedWriter& wire_;
    Scenario scenario_;
    Clock::time_point start_;
    const SensorClock& clock_;
    ConsoleInput console_;
    bool quit_ = false;
};

} // namespace sensors
