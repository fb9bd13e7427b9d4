/*
 * Trace time becomes clock time here. Start fixes roundStart_ once, and DueOf adds a record's
 * distance from the first, divided by speed_. NextDue hands out one record a call, so it is
 * repeated until false; NextWake then tells when to call again.
 */
#include "sensors/replay.h"

#include <algorithm>

namespace sensors {

TraceReplay::TraceReplay(std::vector<TimedBytes> records, double speed, bool loop)
    : records_(std::move(records)), speed_(speed), loop_(loop) {
    const std::size_t n = records_.size();
    const std::int64_t span = n > 0 ? records_.back().timeUs - records_.front().timeUs : 0;
    // The mean gap between records; a trace of one record repeats every 100 ms.
    const std::int64_t gap = n > 1 ? span / static_cast<std::int64_t>(n - 1) : 100000;
    // The 1 ms floor keeps a looped round above zero when all records share one time. Records at
    // 0, 200,000 and 300,000 us give a gap of 150,000, so a round of 450,000.
    roundUs_ = span + std::max<std::int64_t>(gap, 1000);
}

void TraceReplay::Start(Clock::time_point now) {
    if (started_) return;
    started_ = true;
    roundStart_ = now;
}

Clock::time_point TraceReplay::DueOf(std::size_t i) const {
    const double us = static_cast<double>(records_[i].timeUs - records_.front().timeUs) / speed_;
    return roundStart_ +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::micro>(us));
}

bool TraceReplay::NextDue(Clock::time_point now, Bytes& bytes) {
    if (!started_ || records_.empty()) return false;
    if (next_ >= records_.size()) {
        if (!loop_) return false;
        next_ = 0;
        // Counted from the old start, not from now, so a late call does not make the rounds drift.
        roundStart_ += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::micro>(static_cast<double>(roundUs_) / speed_));
    }
    if (DueOf(next_) > now) return false;
    bytes = records_[next_++].bytes;
    ++played_;
    return true;
}

Clock::time_point TraceReplay::NextWake() const {
    if (!started_ || Finished() || records_.empty()) return Clock::time_point::max();
    if (next_ < records_.size()) return DueOf(next_);
    return roundStart_ +
           std::chrono::duration_cast<Clock::duration>(
               std::chrono::duration<double, std::micro>(static_cast<double>(roundUs_) / speed_));
}

} // namespace sensors
