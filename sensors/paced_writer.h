// What zeph-sensors writes goes out at the wire's pace whatever the port: a
// USB adapter paces the bytes it is given, a pseudo-terminal does not, so
// the simulator writes each byte only once its stop bit has ended on the
// wire's clock (hosting/wire_clock.h). Both sensors, the bytes typed by hand
// and a replayed trace share the one wire, in the order they were offered.
//
// When more is offered than the wire carries (both sensors at 100 messages a
// second offer about 3,000 bytes a second), it says so once, and the
// overload policy decides: queue (every frame goes out, later and later) or
// drop (a frame offered while the wire is more than DropBacklogUs behind is
// left out, so the delay stays short).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "hosting/wire_clock.h"
#include "hosting/wire_faults.h"
#include "simulation/sensor_pair.h"

namespace sensors {

enum class Overload { Queue, Drop };

class PacedWriter {
  public:
    // Who offered a frame, for counting those that did not go out.
    enum class From { Pair, Replay };
    // Where the paced bytes go: false when they could not be written; a
    // frame given up is told. marks is empty, or each byte's wire mark as
    // the display's UART reads it (a framing error, a break).
    class Sink {
      public:
        virtual bool Write(const Bytes& bytes, std::span<const monitor::WireMark> marks) = 0;
        virtual void GaveUp(From from) = 0;

      protected:
        ~Sink() = default;
    };
    static constexpr monitor::Micros DropBacklogUs = 50'000;

    PacedWriter(Overload policy, Clock::time_point start);

    // A frame offered now: false when the drop policy left it out.
    bool Offer(const Bytes& frame, From from, Clock::time_point now);
    // Writes the bytes whose stop bit has ended by now. A frame a write
    // failed for is given up: its rest is not written.
    void Flush(Clock::time_point now, Sink& sink);
    // The line has gone: what was waiting is given up.
    void Clear(Sink& sink);
    // When the next byte is due; max() when nothing waits.
    Clock::time_point NextWake() const;

    // How long a frame offered now waits before its first byte goes out.
    monitor::Micros DelayUs(Clock::time_point now) const { return clock_.Backlog(Us(now)); }
    // Bytes offered in the last second.
    std::uint64_t OfferedPerSecond(Clock::time_point now);
    // The faults of the wire (hosting/wire_faults.h): what is offered from
    // now on goes out as a UART would read it.
    zeph::hosting::WireFaults& Faults() { return faults_; }
    // The sender's pause between bytes.
    void SetGap(monitor::Micros us);
    monitor::Micros Gap() const { return gapUs_; }
    // The line held low for `us` from when the wire is free: a zero byte.
    void Break(monitor::Micros us, Clock::time_point now);

    // Frames the drop policy left out.
    unsigned long Dropped() const { return dropped_; }
    // "line: delay 0 ms, offered 300 B/s of 1,920": for show.
    std::string Text(Clock::time_point now);
    // "offered 3,010 B/s on a 1,920 B/s line; ...": the one warning, once the
    // offered load has exceeded the wire over a whole second; empty otherwise
    // and after it was given.
    std::string OverloadWarning(Clock::time_point now);

  private:
    struct Frame {
        Bytes bytes;
        std::vector<monitor::Micros> ends; // each byte's stop bit's end
        std::size_t written = 0;
        From from;
        std::vector<monitor::WireMark> marks; // empty, or each byte's
    };
    monitor::Micros Us(Clock::time_point t) const;

    Overload policy_;
    Clock::time_point start_;
    zeph::hosting::WireClock clock_;
    zeph::hosting::WireFaults faults_;
    monitor::Micros gapUs_ = 0;
    std::deque<Frame> frames_;
    struct Offered {
        monitor::Micros at;
        std::size_t bytes;
    };
    std::deque<Offered> offered_; // of the last second
    unsigned long dropped_ = 0;
    bool warned_ = false;
};

// 3010 as "3,010".
std::string Thousands(std::uint64_t n);

} // namespace sensors
