#include "sensors/values.h"

#include "cli/durations.h"
#include "cli/options.h"

namespace sensors {
namespace {

struct Range {
    double lo;
    double hi;
    bool whole;
    // The least value above zero (0: no gap above zero), and what to say of
    // a value in the gap.
    double leastAboveZero;
    const char* gap;
};

// The slowest stream taken: about one message a day. Slower ones would never
// come while anyone watches, and their periods would not fit the clock.
constexpr double MinRate = 0.0000116;

constexpr Range RangeOf(Quantity q) {
    switch (q) {
    case Quantity::Heading: return {0, 359, false, 0, nullptr};
    case Quantity::Pitch: return {-90, 90, false, 0, nullptr};
    case Quantity::Bank: return {-180, 180, false, 0, nullptr};
    case Quantity::Slip: return {-127, 127, false, 0, nullptr};
    case Quantity::Turn: return {-32767, 32767, false, 0, nullptr};
    case Quantity::RawG: return {0, 65535, false, 0, nullptr};
    case Quantity::CircleRate: return {-90, 90, false, 0, nullptr};
    case Quantity::Percent: return {0, 100, false, 0, nullptr};
    case Quantity::DelayMs: return {0, 60000, true, 0, nullptr};
    case Quantity::Rate: return {0, 100, false, MinRate, "must be 0, or 0.0000116 (one a day) to 100"};
    case Quantity::BitErrors: return {0, 1, false, 0, nullptr};
    case Quantity::BaudError: return {-50, 50, false, 0, nullptr};
    }
    return {0, 0, false, 0, nullptr};
}

} // namespace

bool ReadQuantity(Quantity quantity, const std::string& text, double& out, std::string& must) {
    const Range r = RangeOf(quantity);
    double v = 0;
    if (quantity == Quantity::DelayMs && zeph::cli::HasTimeUnit(text)) {
        std::int64_t ms = 0;
        if (!zeph::cli::ReadTime(text, zeph::cli::TimeUnit::Milliseconds, static_cast<std::int64_t>(r.lo),
                                 static_cast<std::int64_t>(r.hi), ms, must))
            return false;
        v = static_cast<double>(ms);
    } else if (r.whole) {
        long whole = 0;
        if (!zeph::cli::ReadWhole(text, static_cast<long>(r.lo), static_cast<long>(r.hi), whole, must))
            return false;
        v = static_cast<double>(whole);
    } else if (!zeph::cli::ReadReal(text, r.lo, r.hi, v, must)) {
        return false;
    }
    if (v > 0 && v < r.leastAboveZero) {
        must = r.gap;
        return false;
    }
    out = v;
    return true;
}

} // namespace sensors
