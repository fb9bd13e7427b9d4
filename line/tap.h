// zeph-line's one tap on the line: the monitor's decoder takes the bytes
// on the line's own time (the port's clock, or the times of a file), the
// records are put in time order, and each goes to the trace (if open) and
// to the listener (statistics, a pcapng stream, CSV, a second trace).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "monitor/decoder.h"
#include "monitor/time_order.h"
#include "monitor/trace.h"
#include "monitor/wire_split.h"

namespace line {

class Tap {
  public:
    using Listener = std::function<void(const monitor::Record&)>;
    explicit Tap(Listener listener = {});
    Tap(const Tap&) = delete;
    Tap& operator=(const Tap&) = delete;

    monitor::TraceWriter& Trace() { return trace_; }
    // Bytes of one wire; times must not go back.
    // marks, where given, holds each byte's wire mark.
    void Feed(monitor::Direction d, monitor::Micros time, const std::uint8_t* bytes, std::size_t count,
              const monitor::WireMark* marks = nullptr);
    // Bytes of one wire that carries both directions: each frame is put down
    // to the direction its addresses say.
    void FeedWire(monitor::Micros time, const std::uint8_t* bytes, std::size_t count,
                  const monitor::WireMark* marks = nullptr);
    // Bytes of that wire that came one after another, each at its own time
    // (in order): the same records, at the same times, as FeedWire a byte at
    // a time, the line idled between them where that would.
    void FeedWireTimed(const monitor::Micros* times, const std::uint8_t* bytes, std::size_t count,
                       const monitor::WireMark* marks = nullptr);
    // The line's time while no bytes come (at least every 200 ms).
    void Idle(monitor::Micros now);
    // Closes what is open and the trace; false (with error) when the trace
    // was not written whole.
    bool Finish(std::string& error);

  private:
    static constexpr monitor::Micros IdleEvery = 50'000;
    void At(monitor::Micros time);
    void Pass(bool all);
    void Tick();
    void FeedRuns();
    // Decodes bytes at the line's time (never before those decoded last).
    void Decode(monitor::Direction d, const std::uint8_t* bytes, std::size_t count,
                const monitor::WireMark* marks);
    // The records decoded, to be put in time order.
    void Deliver();
    // Decodes the bytes placed of one direction at once.
    void FeedQueued();

    monitor::Micros now_ = 0;     // the line's time
    monitor::Micros idled_ = 0;   // the last Idle
    monitor::Micros lastFed_ = 0; // the time bytes were last decoded at
    monitor::Decoder decoder_;
    std::vector<monitor::Record> fresh_; // decoded, not yet in order_
    monitor::TimeOrder order_;           // the records, held for their order
    monitor::WireSplit split_;
    std::vector<monitor::WireSplit::Run> runs_;
    std::vector<monitor::WireSplit::Placed> placed_;
    // Placed bytes of one direction not yet fed, each at its time.
    monitor::Direction queuedDirection_ = monitor::Direction::Rx;
    std::vector<monitor::Micros> queuedTimes_;
    monitor::Bytes queuedBytes_;
    std::vector<monitor::WireMark> queuedMarks_;
    bool queuedMarked_ = false;
    std::vector<monitor::Record> ready_;
    monitor::TraceWriter trace_;
    Listener listener_;
};

} // namespace line
