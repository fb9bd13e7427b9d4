// --replay: the received side of a trace played onto the line in real time,
// in place of the simulated flight. The first record goes out as soon as a
// display is there and each later one at its distance from the first in the
// trace, divided by the speed. With loop the trace starts over one mean gap
// after its last record, and so on for ever. Bytes that fall due while no
// display listens are lost, as they would be on a real line.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "simulation/sensor_pair.h"
#include "simulation/wire.h"

namespace sensors {

struct TimedBytes {
    std::int64_t timeUs = 0; // in the trace
    Bytes bytes;
};

class TraceReplay {
  public:
    // records: in time order, at least one.
    TraceReplay(std::vector<TimedBytes> records, double speed, bool loop);

    // Starts the clock (once; later calls do nothing).
    void Start(Clock::time_point now);
    bool Started() const { return started_; }
    // The next record due by now, in order; false when none is.
    bool NextDue(Clock::time_point now, Bytes& bytes);
    // When the next record falls due; max() when none is left or not started.
    Clock::time_point NextWake() const;
    // Every record played and no loop.
    bool Finished() const { return !loop_ && next_ >= records_.size(); }
    unsigned long Played() const { return played_; }

  private:
    Clock::time_point DueOf(std::size_t i) const;

    std::vector<TimedBytes> records_;
    double speed_;
    bool loop_;
    bool started_ = false;
    std::size_t next_ = 0;
    Clock::time_point roundStart_;
    std::int64_t roundUs_; // one round of the loop, in trace time
    unsigned long played_ = 0;
};

} // namespace sensors
