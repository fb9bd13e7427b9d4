#include "line/tap.h"

namespace line {

// The session counts on the line's time as the tap is told it.
Tap::Tap(Listener listener) : session_([this] { return now_; }), listener_(std::move(listener)) {
    session_.Listen(orderer_);
}

void Tap::At(monitor::Micros time) {
    if (time > now_) now_ = time;
}

void Tap::Pass(bool all) {
    ready_.clear();
    if (all) {
        orderer_.order.ReleaseAll(ready_);
    } else {
        orderer_.order.Release(now_, ready_);
    }
    for (const monitor::Record& r : ready_) {
        trace_.Write(r);
        if (listener_) listener_(r);
    }
}

void Tap::Feed(monitor::Direction d, monitor::Micros time, const std::uint8_t* bytes, std::size_t count,
               const monitor::WireMark* marks) {
    At(time);
    session_.Feed(d, bytes, count, marks);
    Tick();
}

void Tap::Tick() {
    // Often enough to close what is left open within the monitor's gap,
    // seldom enough to cost nothing beside the bytes.
    if (now_ - idled_ >= IdleEvery) Idle(now_);
}

void Tap::FeedRuns() {
    for (const auto& run : runs_) {
        At(run.time);
        session_.Feed(run.direction, run.bytes.data(), run.bytes.size(),
                      run.marks.empty() ? nullptr : run.marks.data());
    }
}

void Tap::FeedWire(monitor::Micros time, const std::uint8_t* bytes, std::size_t count,
                   const monitor::WireMark* marks) {
    split_.Recycle(runs_);
    split_.Feed(time, bytes, count, runs_, marks);
    FeedRuns();
    At(time);
    Tick();
}

void Tap::FeedQueued() {
    if (queuedBytes_.empty()) return;
    session_.FeedTimed(queuedDirection_, queuedTimes_.data(), queuedBytes_.data(), queuedBytes_.size(),
                       queuedMarked_ ? queuedMarks_.data() : nullptr);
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
        // Fed alone, a placed byte goes to the session at the line's time
        // once its own is told.
        for (; p < placed_.size() && placed_[p].by == i; ++p) {
            const monitor::WireSplit::Placed& b = placed_[p];
            if (b.direction != queuedDirection_) {
                FeedQueued();
                queuedDirection_ = b.direction;
            }
            At(b.time);
            queuedTimes_.push_back(now_);
            queuedBytes_.push_back(b.byte);
            queuedMarks_.push_back(b.mark);
            queuedMarked_ = queuedMarked_ || b.mark != monitor::WireMark::None;
        }
        At(times[i]);
        if (now_ - idled_ >= IdleEvery) {
            FeedQueued();
            Idle(now_);
        }
    }
    FeedQueued();
}

void Tap::Idle(monitor::Micros now) {
    At(now);
    idled_ = now_;
    session_.Idle();
    Pass(false);
}

bool Tap::Finish(std::string& error) {
    runs_.clear();
    split_.Flush(runs_);
    FeedRuns();
    session_.Close();
    Pass(true);
    return trace_.Close(error);
}

} // namespace line
