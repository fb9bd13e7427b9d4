// Figures of a stretch of the line: records per direction and kind, bad
// frames by verdict, rates, the longest silence and the load of each wire
// as a share of its 19200 baud. One reckoning for every program that
// reports on a line, live or from a trace.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "monitor/record.h"

namespace monitor {

// Bits a byte takes on the line at 8N1: start, eight data bits, stop.
inline constexpr int BitsPerByte = 10;
inline constexpr int LineBaud = 19200;

// How long `bytes` bytes back to back take on the line, in microseconds,
// rounded up: a byte is there only once its stop bit has ended.
constexpr Micros LineTimeUs(std::uint64_t bytes) {
    constexpr std::uint64_t baud = LineBaud;
    return static_cast<Micros>((bytes * BitsPerByte * 1'000'000 + baud - 1) / baud);
}

struct DirectionStats {
    std::size_t records = 0;
    std::size_t frames = 0; // records that are frames (not noise nor claim bytes)
    std::size_t good = 0;   // frames with the verdict ok
    std::size_t bytes = 0;
    std::map<std::string, std::size_t> kinds;         // by the monitor's kind name
    std::array<std::size_t, VerdictCount> verdicts{}; // by Verdict
    std::size_t framingErrors = 0;                    // bytes marked so (wire_marks.h)
    std::size_t breaks = 0;
};

struct LineStats {
    std::array<DirectionStats, 2> directions; // by Direction
    bool any = false;
    Micros first = 0; // the earliest record's time
    Micros last = 0;  // the newest record's time
    Micros longestGap = 0;
    Micros longestGapEnd = 0; // the time of the record after it

    const DirectionStats& Of(Direction d) const { return directions[static_cast<std::size_t>(d)]; }
    Micros Span() const { return last - first; }
    // The share of the wire's time its bytes took, 0..1 (0 without a span).
    double Load(Direction d) const;
    // Good frames a second (0 without a span).
    double GoodRate(Direction d) const;
};

// Counts records as they come (in time order).
class StatsCounter {
  public:
    void Add(const Record& r);
    const LineStats& Stats() const { return stats_; }

  private:
    LineStats stats_;
};

// The figures for people, one line each, every line with its line end.
std::string StatsText(const LineStats& s);

} // namespace monitor
