#include "bench/replay.h"

#include <algorithm>

namespace zeph::bench {

Replay::Replay(const std::vector<monitor::TraceFileLine>& lines, std::int64_t fromUs, std::int64_t toUs,
               bool check)
    : clock_(fromUs), nextTickUs_((fromUs / ReplayTickUs + 1) * ReplayTickUs), end_(toUs), check_(check) {
    std::int64_t last = fromUs;
    for (const monitor::TraceFileLine& r : lines) {
        const monitor::TraceEntry& e = r.entry;
        if (e.time < fromUs || e.time > toUs) continue;
        last = e.time;
        if (e.direction == monitor::Direction::Rx) {
            rx_.push_back(&r);
        } else {
            for (u8 b : e.bytes)
                tx_.push_back(Expected{b, &r});
        }
    }
    if (toUs == ReplayNoEnd) end_ = last;
}

void Replay::Start(ReplaySink& sink) {
    DeliverDue(sink);
}

void Replay::Pass(ReplaySink& sink) {
    if (Finished()) return;
    clock_ = std::min(end_, clock_ + ReplayPassUs);
    DeliverDue(sink);
}

// Ticks and records up to the clock, by time; a tick goes before bytes of
// the same moment.
void Replay::DeliverDue(ReplaySink& sink) {
    for (;;) {
        const bool tickDue = nextTickUs_ <= clock_;
        const bool rxDue = nextRx_ < rx_.size() && rx_[nextRx_]->entry.time <= clock_;
        if (tickDue && (!rxDue || nextTickUs_ <= rx_[nextRx_]->entry.time)) {
            sink.Tick();
            nextTickUs_ += ReplayTickUs;
        } else if (rxDue) {
            sink.Receive(rx_[nextRx_++]->entry.bytes);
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
        return ReplayMismatch{e.record->entry.time, e.record->line, e.byte, b};
    }
    if (Finished()) return std::nullopt;
    failed_ = true;
    return ReplayMismatch{clock_, 0, std::nullopt, b};
}

std::optional<ReplayMismatch> Replay::Ended() {
    if (!check_ || failed_ || nextTx_ >= tx_.size()) return std::nullopt;
    failed_ = true;
    const Expected& e = tx_[nextTx_];
    return ReplayMismatch{e.record->entry.time, e.record->line, e.byte, std::nullopt};
}

} // namespace zeph::bench
