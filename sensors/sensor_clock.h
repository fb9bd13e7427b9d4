// The sensors' own clock: their messages, their flight, a scenario's steps,
// the answers' delay and a replayed trace are timed on it. A second of it
// lasts --second on the wall clock, so that a test of what takes seconds
// (a circle flown, a scenario played) takes a fraction of them. The line
// keeps the wall clock: its pace is the baud rate's.
#pragma once

#include <chrono>

#include "simulation/sensor_pair.h"

namespace sensors {

class SensorClock {
  public:
    SensorClock(Clock::time_point start, std::chrono::microseconds second)
        : start_(start), scale_(1e6 / static_cast<double>(second.count())),
          wallClock_(second == std::chrono::seconds(1)) {}

    // The sensors' time at a time of the wall clock.
    Clock::time_point Of(Clock::time_point wall) const {
        if (wallClock_) return wall;
        return start_ + Scaled(wall - start_, scale_);
    }
    // The wall clock's time at a time of the sensors (the ends stay ends).
    Clock::time_point Wall(Clock::time_point t) const {
        if (wallClock_ || t == Clock::time_point::max() || t == Clock::time_point::min()) return t;
        return start_ + Scaled(t - start_, 1 / scale_);
    }

  private:
    static Clock::duration Scaled(Clock::duration d, double by) {
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, Clock::period>(static_cast<double>(d.count()) * by));
    }

    Clock::time_point start_;
    double scale_; // the sensors' seconds in one of the wall clock
    bool wallClock_;
};

} // namespace sensors
