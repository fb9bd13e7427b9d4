/*
 * Turns good received frames into rows of values for plotting and keeps, beside the rows, how many
 * of them hold each quantity. Take builds a row and Add appends it, while DropBefore removes rows
 * from the front; both keep the counts in step. NearestSeq searches by halves, so records must be
 * taken in time order.
 */
#include "monitor/value_series.h"

#include <algorithm>
#include <limits>

#include "monitor/frame_values.h"

namespace monitor {

std::string_view QuantityName(Quantity q) {
    switch (q) {
    case Quantity::Pitch: return "pitch";
    case Quantity::Bank: return "bank";
    case Quantity::Slip: return "slip";
    case Quantity::Turn: return "turn rate";
    case Quantity::Heading: return "heading";
    case Quantity::G: return "G";
    }
    return "?";
}

std::string_view QuantityUnit(Quantity q) {
    switch (q) {
    case Quantity::Pitch:
    case Quantity::Bank:
    case Quantity::Heading: return "°";
    case Quantity::G: return "g";
    default: return "";
    }
}

void ValueSeries::Add(const ValueRow& row) {
    rows_.push_back(row);
    for (int q = 0; q < QuantityCount; ++q)
        if (row.Has(static_cast<Quantity>(q))) ++counts_[static_cast<std::size_t>(q)];
}

void ValueSeries::Take(const Record& r, std::uint64_t seq) {
    if (r.direction != Direction::Rx || r.verdict != Verdict::Ok) return;
    ValueRow row{r.time, seq, {}};
    // NaN is what ValueRow::Has takes as absent; a row left at zero would count as having every
    // quantity.
    row.values.fill(std::numeric_limits<float>::quiet_NaN());
    const auto set = [&row](Quantity q, double v) {
        row.values[static_cast<std::size_t>(q)] = static_cast<float>(v);
    };
    AttitudeValues a;
    long heading = 0;
    if (ReadAttitude(r, a)) {
        set(Quantity::Pitch, static_cast<double>(a.pitch));
        set(Quantity::Bank, static_cast<double>(a.bank));
        set(Quantity::Slip, static_cast<double>(a.slip));
        set(Quantity::G, a.g);
        if (a.hasTurnRate) set(Quantity::Turn, static_cast<double>(a.turnRate));
        if (!compassHeading_) set(Quantity::Heading, static_cast<double>(a.heading));
    } else if (ReadHeading(r, heading)) {
        // From here on attitude frames add no heading, until Clear; rows already stored keep
        // theirs.
        compassHeading_ = true;
        set(Quantity::Heading, static_cast<double>(heading));
    } else {
        return;
    }
    Add(row);
}

void ValueSeries::DropBefore(std::uint64_t seq) {
    while (!rows_.empty() && rows_.front().seq < seq) {
        // The counts go down while the row can still be read.
        for (int q = 0; q < QuantityCount; ++q)
            if (rows_.front().Has(static_cast<Quantity>(q))) --counts_[static_cast<std::size_t>(q)];
        rows_.pop_front();
    }
}

void ValueSeries::Clear() {
    rows_.clear();
    counts_.fill(0);
    compassHeading_ = false;
}

bool ValueSeries::NearestSeq(Micros t, std::uint64_t& seq) const {
    if (rows_.empty()) return false;
    const auto after = std::lower_bound(rows_.begin(), rows_.end(), t,
                                        [](const ValueRow& r, Micros time) { return r.time < time; });
    if (after == rows_.end()) {
        seq = rows_.back().seq;
    } else if (after == rows_.begin() || after->time - t < t - (after - 1)->time) {
        seq = after->seq;
    } else {
        seq = (after - 1)->seq;
    }
    return true;
}

} // namespace monitor
