// Records put back into time order. The decoder hands out a record when it
// is complete, and a frame waiting for its rest on one wire (or a stretch of
// noise) may be handed out after later records of the other wire: a trace
// written straight from it could go back in time, which its readers refuse.
// A record is held here until no record before it can still come.
#pragma once

#include <vector>

#include "monitor/decoder.h"

namespace monitor {

// How long after its time a record may still come, when the decoder's
// Idle is called at least once per DefaultGap: the gap closes what was left
// open, and the record's own time may lie a gap before that.
inline constexpr Micros MostLateness = 2 * DefaultGap;

class TimeOrder {
  public:
    void Add(Record r);
    // Moves the records that can have no earlier one behind them, now that
    // the line's time is now, to out, oldest first.
    void Release(Micros now, std::vector<Record>& out);
    // Moves every record to out, oldest first: the end of the stream.
    void ReleaseAll(std::vector<Record>& out);

  private:
    std::vector<Record> held_; // sorted by time, oldest first
};

} // namespace monitor
