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

void ValueSeries::Add(Quantity q, Micros t, double value, std::uint64_t seq) {
    points_[static_cast<std::size_t>(q)].push_back({t, value, seq});
}

void ValueSeries::Take(const Record& r, std::uint64_t seq) {
    if (r.direction != Direction::Rx || r.verdict != Verdict::Ok) return;
    AttitudeValues a;
    long heading = 0;
    if (ReadAttitude(r, a)) {
        Add(Quantity::Pitch, r.time, static_cast<double>(a.pitch), seq);
        Add(Quantity::Bank, r.time, static_cast<double>(a.bank), seq);
        Add(Quantity::Slip, r.time, static_cast<double>(a.slip), seq);
        Add(Quantity::G, r.time, a.g, seq);
        if (a.hasTurnRate) Add(Quantity::Turn, r.time, static_cast<double>(a.turnRate), seq);
        if (!compassHeading_) Add(Quantity::Heading, r.time, static_cast<double>(a.heading), seq);
    } else if (ReadHeading(r, heading)) {
        compassHeading_ = true;
        Add(Quantity::Heading, r.time, static_cast<double>(heading), seq);
    }
}

void ValueSeries::DropBefore(std::uint64_t seq) {
    for (Points& points : points_) {
        const auto end =
            std::find_if(points.begin(), points.end(), [seq](const ValuePoint& p) { return p.seq >= seq; });
        points.erase(points.begin(), end);
    }
}

void ValueSeries::Clear() {
    for (Points& points : points_)
        points.clear();
    compassHeading_ = false;
}

bool ValueSeries::Empty() const {
    return std::all_of(points_.begin(), points_.end(), [](const Points& p) { return p.empty(); });
}

Micros ValueSeries::First() const {
    Micros first = std::numeric_limits<Micros>::max();
    for (const Points& points : points_)
        if (!points.empty()) first = std::min(first, points.front().time);
    return Empty() ? 0 : first;
}

Micros ValueSeries::Last() const {
    Micros last = std::numeric_limits<Micros>::min();
    for (const Points& points : points_)
        if (!points.empty()) last = std::max(last, points.back().time);
    return Empty() ? 0 : last;
}

bool ValueSeries::NearestSeq(Micros t, std::uint64_t& seq) const {
    bool found = false;
    Micros best = 0;
    for (const Points& points : points_) {
        const auto after = std::lower_bound(points.begin(), points.end(), t,
                                            [](const ValuePoint& p, Micros time) { return p.time < time; });
        for (auto it : {after, after == points.begin() ? points.end() : after - 1}) {
            if (it == points.end()) continue;
            const Micros distance = it->time > t ? it->time - t : t - it->time;
            // Of two as near, the earlier record.
            if (!found || distance < best || (distance == best && it->seq < seq)) {
                best = distance;
                seq = it->seq;
                found = true;
            }
        }
    }
    return found;
}

} // namespace monitor
