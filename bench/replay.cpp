/*
 * Plays a recorded trace against a clock that only Pass moves, and checks sent bytes against it.
 * The constructor queues the records in range: received ones by index, sent ones byte by byte.
 * Start and Pass drain the first queue; Sent and Ended check the second, and one shared flag
 * silences both after a difference. The trace lines are held by pointer and must outlive the
 * replay.
 */
#include "bench/replay.h"

#include <algorithm>

namespace zeph::bench {

// The first tick lies strictly after fromUs: 1200 ms and 1234.567 ms both give 1300 ms.
Replay::Replay(const monitor::TraceFileLines& lines, std::int64_t fromUs, std::int64_t toUs, bool check)
    : lines_(&lines), clock_(fromUs), nextTickUs_((fromUs / ReplayTickUs + 1) * ReplayTickUs), end_(toUs),
      check_(check) {
    std::int64_t last = fromUs;
    for (std::size_t i = 0; i < lines.Size(); ++i) {
        const monitor::TraceFileLine r = lines[i];
        if (r.time < fromUs || r.time > toUs) continue;
        last = r.time;
        if (r.direction == monitor::Direction::Rx) {
            rx_.push_back(i);
        } else {
            for (u8 b : r.bytes)
                tx_.push_back(Expected{b, i});
        }
    }
    // With no record in range, last is still fromUs and the replay is finished at once.
    if (toUs == ReplayNoEnd) end_ = last;
}

void Replay::Start(ReplaySink& sink) {
    DeliverDue(sink);
}

void Replay::Pass(ReplaySink& sink) {
    if (Finished()) return;
    // The last pass may be shorter, so that nothing due after end_ is delivered.
    clock_ = std::min(end_, clock_ + ReplayPassUs);
    DeliverDue(sink);
}

// Ticks and records up to the clock, by time; a tick goes before bytes of
// the same moment.
void Replay::DeliverDue(ReplaySink& sink) {
    for (;;) {
        const bool tickDue = nextTickUs_ <= clock_;
        const bool rxDue = nextRx_ < rx_.size() && (*lines_)[rx_[nextRx_]].time <= clock_;
        if (tickDue && (!rxDue || nextTickUs_ <= (*lines_)[rx_[nextRx_]].time)) {
            sink.Tick();
            nextTickUs_ += ReplayTickUs;
        } else if (rxDue) {
            sink.Receive((*lines_)[rx_[nextRx_++]].bytes);
        } else {
            return;
        }
    }
}

std::optional<ReplayMismatch> Replay::Sent(u8 b) {
    if (!check_ || failed_) return std::nullopt;
    if (nextTx_ < tx_.size()) {
        const Expected& e = tx_[nextTx_];
        if (e.byte == b) {
            ++nextTx_;
            return std::nullopt;
        }
        failed_ = true;
        return ReplayMismatch{(*lines_)[e.record].time, (*lines_)[e.record].line, e.byte, b};
    }
    if (Finished()) return std::nullopt;
    failed_ = true;
    return ReplayMismatch{clock_, 0, std::nullopt, b};
}

std::optional<ReplayMismatch> Replay::Ended() {
    // Finished is not asked: a script ending mid-replay still owes every tx byte in range.
    if (!check_ || failed_ || nextTx_ >= tx_.size()) return std::nullopt;
    failed_ = true;
    const Expected& e = tx_[nextTx_];
    return ReplayMismatch{(*lines_)[e.record].time, (*lines_)[e.record].line, e.byte, std::nullopt};
}

} // namespace zeph::bench
