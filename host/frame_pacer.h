// The frames' pace: deadlines one frame period apart on a steady clock, so
// the rate is the period's whatever each frame's work and each wait's
// rounding. Plain arithmetic on nanosecond readings, kept apart from the
// window.
#pragma once

#include <cstdint>

namespace zeph::host {

class FramePacer {
  public:
    explicit FramePacer(std::int64_t periodNs) : period_(periodNs) {}

    // Called when a frame's work is done, at `now`: the next frame's deadline.
    // The first frame, and the first after a stall of more than a whole
    // period (the instrument off, a page waiting for a sensor), start a new
    // row of deadlines at once. A frame that ran late by up to a period keeps
    // the row: the next frame starts at once and the one after is on time.
    std::int64_t NextDeadline(std::int64_t now);

  private:
    std::int64_t period_;
    std::int64_t deadline_ = 0;
    bool started_ = false;
};

} // namespace zeph::host
