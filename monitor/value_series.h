// The values the display was sent, against time: pitch, bank, slip, turn
// rate, heading and G of the good frames towards the display, a row a
// frame, for plotting. Each row remembers its record's sequence number (any
// number that grows with the records), so that a plot can name the frame
// under its cursor and forget the rows of records that are gone.
#pragma once

#include <array>
#include <cmath>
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

// The values of one frame, at its time, with its record's sequence number.
// Every value these frames carry is a whole number of at most 16 bits, or
// one 256th of one, so a float holds it exactly.
struct ValueRow {
    Micros time;
    std::uint64_t seq;
    std::array<float, QuantityCount> values; // NaN where the frame carries none

    bool Has(Quantity q) const { return !std::isnan(values[static_cast<std::size_t>(q)]); }
    double Value(Quantity q) const { return values[static_cast<std::size_t>(q)]; }
};

class ValueSeries {
  public:
    using Rows = std::deque<ValueRow>;

    // A record in time order, with its sequence number: a good full attitude
    // frame towards the display adds a row of pitch, bank, slip, G, heading
    // and its turn rate (when it has one); a good compass heading one of the
    // heading. The display takes the attitude sensor's heading only until a
    // compass heading comes, and so does the series.
    void Take(const Record& r, std::uint64_t seq);
    // Forgets the rows of records numbered below seq.
    void DropBefore(std::uint64_t seq);
    void Clear();

    // In time order: one row a frame, so that the quantities of a frame
    // share its time and number once.
    const Rows& All() const { return rows_; }
    // The rows that have a value of q.
    std::size_t Count(Quantity q) const { return counts_[static_cast<std::size_t>(q)]; }
    bool Empty() const { return rows_.empty(); }
    // The earliest and the newest row's time (0 when empty).
    Micros First() const { return rows_.empty() ? 0 : rows_.front().time; }
    Micros Last() const { return rows_.empty() ? 0 : rows_.back().time; }
    // The sequence number of the row nearest time t (of two as near, the
    // earlier); false when there is none.
    bool NearestSeq(Micros t, std::uint64_t& seq) const;

  private:
    void Add(const ValueRow& row);

    Rows rows_;
    std::array<std::size_t, QuantityCount> counts_{};
    bool compassHeading_ = false;
};

} // namespace monitor
