/*
 * Turns timed bytes into records and hands them on in time order. The feeding calls move the
 * line's time forward and decode into fresh_; Deliver moves those records into order_, where they
 * wait. Only Idle and Finish let records out, through Pass, to the trace first and then the
 * listener. One-wire bytes first go through split_, which gives each a direction. Finish comes
 * last, since it closes the trace.
 */
#include "line/tap.h"

#include <algorithm>

namespace line {

Tap::Tap(Listener listener) : listener_(std::move(listener)) {}

void Tap::At(monitor::Micros time) {
    // An earlier time is ignored, so the line's time never steps back, even when a run from the
    // split carries one.
    if (time > now_) now_ = time;
}

void Tap::Pass(bool all) {
    ready_.clear();
    if (all) {
        order_.ReleaseAll(ready_);
    } else {
        order_.Release(now_, ready_);
    }
    for (const monitor::Record& r : ready_) {
        trace_.Write(r);
        if (listener_) listener_(r);
    }
}

void Tap::Feed(monitor::Direction d, monitor::Micros time, const std::uint8_t* bytes, std::size_t count,
               const monitor::WireMark* marks) {
    At(time);
    Decode(d, bytes, count, marks);
    Tick();
}

void Tap::Decode(monitor::Direction d, const std::uint8_t* bytes, std::size_t count,
                 const monitor::WireMark* marks) {
    if (count == 0) return;
    lastFed_ = std::max(now_, lastFed_);
    decoder_.Feed(d, lastFed_, bytes, count, fresh_, marks);
    Deliver();
}

void Tap::Deliver() {
    for (monitor::Record& r : fresh_)
        order_.Add(std::move(r));
    fresh_.clear();
}

void Tap::Tick() {
    // Often enough to close what is left open within the monitor's gap,
    // seldom enough to cost nothing beside the bytes.
    if (now_ - idled_ >= IdleEvery) Idle(now_);
}

void Tap::FeedRuns() {
    for (const auto& run : runs_) {
        At(run.time);
        Decode(run.direction, run.bytes.data(), run.bytes.size(),
               run.marks.empty() ? nullptr : run.marks.data());
    }
}

void Tap::FeedWire(monitor::Micros time, const std::uint8_t* bytes, std::size_t count,
                   const monitor::WireMark* marks) {
    split_.Recycle(runs_);
    split_.Feed(time, bytes, count, runs_, marks);
    FeedRuns();
    // The split may have given out no run, or runs with earlier times; the line's time still moves
    // on to this call's.
    At(time);
    Tick();
}

void Tap::FeedQueued() {
    if (queuedBytes_.empty()) return;
    for (monitor::Micros& t : queuedTimes_) {
        // Each time is raised to the one before it where needed: after a byte decoded at 1000,
        // times 900 and 1200 become 1000 and 1200.
        t = std::max(t, lastFed_);
        lastFed_ = t;
    }
    decoder_.FeedTimed(queuedDirection_, queuedTimes_.data(), queuedBytes_.data(), queuedBytes_.size(),
                       fresh_, queuedMarked_ ? queuedMarks_.data() : nullptr);
    Deliver();
    queuedTimes_.clear();
    queuedBytes_.clear();
    queuedMarks_.clear();
    queuedMarked_ = false;
}

void Tap::FeedWireTimed(const monitor::Micros* times, const std::uint8_t* bytes, std::size_t count,
                        const monitor::WireMark* marks) {
    placed_.clear();
    split_.FeedTimed(times, bytes, count, placed_, marks);
    std::size_t p = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Fed alone, a placed byte is decoded at the line's time
        // once its own is told.
        for (; p < placed_.size() && placed_[p].by == i; ++p) {
            const monitor::WireSplit::Placed& b = placed_[p];
            // The queue holds one direction at a time. A change empties it first, so the decoder
            // gets the bytes in the order they were placed.
            if (b.direction != queuedDirection_) {
                FeedQueued();
                queuedDirection_ = b.direction;
            }
            At(b.time);
            queuedTimes_.push_back(now_);
            queuedBytes_.push_back(b.byte);
            // A mark is queued for each byte, even None, so the three queues keep the same index.
            queuedMarks_.push_back(b.mark);
            queuedMarked_ = queuedMarked_ || b.mark != monitor::WireMark::None;
        }
        At(times[i]);
        if (now_ - idled_ >= IdleEvery) {
            // The queued bytes came before this moment, so they are decoded before the decoder is
            // told the later time. With bytes 521 us apart and the last Idle at 0, this first
            // happens at byte 96 (50,016 us).
            FeedQueued();
            Idle(now_);
        }
    }
    FeedQueued();
}

void Tap::Idle(monitor::Micros now) {
    At(now);
    idled_ = now_;
    decoder_.Idle(now_, fresh_);
    Deliver();
    Pass(false);
}

bool Tap::Finish(std::string& error) {
    runs_.clear();
    // What the split still holds must reach the decoder before the decoder is finished, and the
    // last records must be in order_ before all are released.
    split_.Flush(runs_);
    FeedRuns();
    decoder_.Finish(fresh_);
    Deliver();
    Pass(true);
    return trace_.Close(error);
}

} // namespace line
