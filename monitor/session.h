// A monitored session of a program: the decoder, the trace being written
// (if any) and the records kept for the program to show (if wanted). Every
// record goes to the trace as soon as it is complete.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/decoder.h"
#include "monitor/trace.h"

namespace monitor {

class Session {
  public:
    // keepAtMost: how many records TakeRecords holds at most (0 keeps none);
    // beyond it the oldest are dropped and counted.
    explicit Session(std::size_t keepAtMost = 0) : keepAtMost_(keepAtMost) {}

    TraceWriter& Trace() { return trace_; }
    const TraceWriter& Trace() const { return trace_; }

    void Feed(Direction d, Micros time, const std::uint8_t* bytes, std::size_t count);
    // Closes a frame left open for longer than the decoder's gap.
    void Idle(Micros now);
    // Closes everything left open and the trace; false (with error) when the
    // trace was not written whole.
    bool Finish(std::string& error);

    // The records since the last call, oldest first, and how many older ones
    // were dropped meanwhile.
    std::vector<Record> TakeRecords(std::size_t& dropped);

  private:
    void Deliver();

    Decoder decoder_;
    TraceWriter trace_;
    std::vector<Record> fresh_;
    std::vector<Record> kept_;
    std::size_t keepAtMost_;
    std::size_t dropped_ = 0;
};

} // namespace monitor
