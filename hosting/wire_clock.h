// The wire's pace: the sensor line runs at 19200 baud, 8N1 (a start bit,
// eight data bits, a stop bit: 10 bits a byte), so a byte takes 10/19200 s,
// 520.8 us, and the wire carries at most 1,920 bytes a second. The wire
// clock says when each byte put on the wire has crossed it: once the wire is
// free, a byte after another. The unit line (unit_line.h) and zeph-sensors
// pace their bytes by it.
#pragma once

#include <cstdint>

#include "monitor/line_stats.h"
#include "monitor/record.h"

namespace zeph::hosting {

inline constexpr std::uint64_t LineBytesPerSecond = monitor::LineBaud / monitor::BitsPerByte;

using monitor::LineTimeUs;

// What a wire clock holds: the burst on the wire and when the wire is free.
struct WireClockState {
    monitor::Micros burstStart = 0;
    std::uint64_t burstBytes = 0;
    monitor::Micros freeAt = 0;
};

class WireClock {
  public:
    // A byte put on the wire at `now` (on the host's clock, in
    // microseconds): when its stop bit ends.
    monitor::Micros Put(monitor::Micros now) {
        if (freeAt_ < now) {
            // The wire has been idle: a new burst starts now.
            burstStart_ = now;
            burstBytes_ = 0;
        }
        freeAt_ = burstStart_ + LineTimeUs(++burstBytes_);
        return freeAt_;
    }
    // When a byte put on the wire at `now` starts.
    monitor::Micros NextStart(monitor::Micros now) const { return freeAt_ < now ? now : freeAt_; }
    // The wire stays as it is for `us` after its last byte (a sender's
    // pause, a break): whatever comes next starts after it.
    void Hold(monitor::Micros now, monitor::Micros us) {
        burstStart_ = NextStart(now) + us;
        burstBytes_ = 0;
        freeAt_ = burstStart_;
    }
    // When the last byte put on the wire has crossed it.
    monitor::Micros FreeAt() const { return freeAt_; }
    // How long a byte put on the wire now waits before it starts.
    monitor::Micros Backlog(monitor::Micros now) const { return freeAt_ > now ? freeAt_ - now : 0; }

    WireClockState State() const { return WireClockState{burstStart_, burstBytes_, freeAt_}; }
    void SetState(const WireClockState& state) {
        burstStart_ = state.burstStart;
        burstBytes_ = state.burstBytes;
        freeAt_ = state.freeAt;
    }

  private:
    // The burst on the wire: when it began and how many bytes it has had,
    // so that its times add up exactly instead of a rounded byte at a time.
    monitor::Micros burstStart_ = 0;
    std::uint64_t burstBytes_ = 0;
    monitor::Micros freeAt_ = 0;
};

} // namespace zeph::hosting
