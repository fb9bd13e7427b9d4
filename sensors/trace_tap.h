// The simulator's trace: every frame it writes (rx, towards the display)
// and every byte it reads (tx, from the display), decoded by the link
// monitor, with milliseconds from the simulator's start.
#pragma once

#include <string>

#include "monitor/session.h"
#include "sensors/sensor_pair.h"

namespace sensors {

class TraceTap {
  public:
    explicit TraceTap(Clock::time_point start) : start_(start) {}
    // Opens the trace ("-": standard output, whose other messages then go to
    // standard error). False, with the reason in error, when it cannot be
    // written.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return session_.Trace().IsOpen(); }

    void Written(const Bytes& frame, Clock::time_point at) { Feed(monitor::Direction::Rx, frame, at); }
    void Read(const Bytes& bytes, Clock::time_point at) { Feed(monitor::Direction::Tx, bytes, at); }
    // Closes a frame left open too long and pushes the lines out.
    void Idle(Clock::time_point now);
    // Writes what is left; false (with error) when the trace was not written whole.
    bool Close(std::string& error);

  private:
    void Feed(monitor::Direction d, const Bytes& bytes, Clock::time_point at);
    monitor::Micros Since(Clock::time_point at) const;

    Clock::time_point start_;
    monitor::Session session_;
};

} // namespace sensors
