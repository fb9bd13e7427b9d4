// The values the display was sent, against time: pitch, bank, slip, turn
// rate, heading and G of the good frames towards the display, one series a
// quantity, for plotting. Each point remembers its record's sequence number
// (any number that grows with the records), so that a plot can name the frame
// under its cursor and forget the points of records that are gone.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>

#include "monitor/record.h"

namespace monitor {

enum class Quantity : std::uint8_t { Pitch, Bank, Slip, Turn, Heading, G };
inline constexpr int QuantityCount = 6;
// "pitch", "bank", "slip", "turn rate", "heading", "G".
std::string_view QuantityName(Quantity q);
// "°" for the angles, "g" for G, empty for the sensors' own units.
std::string_view QuantityUnit(Quantity q);

struct ValuePoint {
    Micros time;
    double value;
    std::uint64_t seq;
};

class ValueSeries {
  public:
    using Points = std::deque<ValuePoint>;

    // A record in time order, with its sequence number: a good full attitude
    // frame towards the display adds pitch, bank, slip, G, heading and its
    // turn rate (when it has one); a good compass heading adds the heading.
    // The display takes the attitude sensor's heading only until a compass
    // heading comes, and so does the series.
    void Take(const Record& r, std::uint64_t seq);
    // Forgets the points of records numbered below seq.
    void DropBefore(std::uint64_t seq);
    void Clear();

    const Points& Of(Quantity q) const { return points_[static_cast<std::size_t>(q)]; }
    bool Empty() const;
    // The earliest and the newest point's time, of any quantity (0 when empty).
    Micros First() const;
    Micros Last() const;
    // The sequence number of the point nearest time t, of any quantity;
    // false when there is none.
    bool NearestSeq(Micros t, std::uint64_t& seq) const;

  private:
    void Add(Quantity q, Micros t, double value, std::uint64_t seq);

    std::array<Points, QuantityCount> points_;
    bool compassHeading_ = false;
};

} // namespace monitor
