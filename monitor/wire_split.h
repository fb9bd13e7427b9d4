// Bytes heard on one wire that carries both directions (one serial adapter
// on the line, a hex dump without directions) put down to the direction
// their frames say: the display claims the line with its address byte in
// front of every transmission, and writes to the sensors (228, 230); frames
// to the display (229) or broadcast without a claim come from a sensor.
// Bytes that belong to no frame keep the direction of the frame before; a
// pause longer than the decoder's gap ends a frame that stopped short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "monitor/record.h"

namespace monitor {

class WireSplit {
  public:
    // Bytes of one direction that arrived at one time.
    struct Run {
        Direction direction;
        Micros time;
        Bytes bytes;
        std::vector<WireMark> marks = {}; // empty, or each byte's wire mark
    };
    // Appends the bytes, arrived at time, to out as runs, in line order. A
    // frame's first bytes may be held back until the bytes that say its
    // direction have come (they keep their own time); Flush lets them go.
    // marks, where given, holds each byte's wire mark, which its run keeps.
    void Feed(Micros time, const std::uint8_t* bytes, std::size_t count, std::vector<Run>& out,
              const WireMark* marks = nullptr);
    void Flush(std::vector<Run>& out);
    // A byte put down to its direction: the time it arrived, and which of
    // the bytes of its FeedTimed placed it (a held byte goes with a later
    // one, a frame's first bytes when the bytes that say its direction come).
    struct Placed {
        Direction direction;
        Micros time;
        std::uint8_t byte;
        WireMark mark;
        std::size_t by;
    };
    // The bytes, each arrived at its own time (in order), as Feed puts them
    // down one at a time, appended to out byte by byte.
    void FeedTimed(const Micros* times, const std::uint8_t* bytes, std::size_t count,
                   std::vector<Placed>& out, const WireMark* marks = nullptr);
    // Empties runs, keeping their bytes' room for the runs of the next Feed:
    // a reader that feeds a byte at a time then takes no memory a byte.
    void Recycle(std::vector<Run>& runs);

  private:
    struct Held {
        std::uint8_t byte;
        Micros time;
        WireMark mark = WireMark::None;
    };
    // Where placed bytes go: runs, or bytes one by one.
    struct RunsOut {
        std::vector<Run>& runs;
        std::vector<Bytes>& spare;
        void Put(Direction d, const Held& b);
    };
    struct PlacedOut {
        std::vector<Placed>& placed;
        std::size_t by;
        void Put(Direction d, const Held& b) { placed.push_back({d, b.time, b.byte, b.mark, by}); }
    };
    // Passes a pause longer than the decoder's gap before a byte at time.
    template <class Out> void Pause(Micros time, Out& out);
    template <class Out> void Take(const Held& b, Out& out);
    template <class Out> void Release(Out& out);

    Direction current_ = Direction::Rx;
    std::size_t remaining_ = 0; // bytes still to come of the frame being passed on
    std::vector<Held> held_;    // a claim byte, start byte and address not yet placed
    bool claimed_ = false;
    Micros last_ = 0;          // the newest byte's time
    std::vector<Bytes> spare_; // room for runs' bytes, from Recycle
};

} // namespace monitor
