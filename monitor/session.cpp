/*
 * Puts the bytes of one line on that line's own clock, runs them through the decoder and hands the
 * finished records to the listeners. A feed tells the listeners of the raw bytes first, then
 * decodes into fresh_, which Deliver passes on and empties. lastFed_ keeps the times from running
 * backwards across feeds.
 */
#include "monitor/session.h"

#include <algorithm>
#include <chrono>

namespace monitor {

Micros SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Listener::Fed(Direction, Micros, const std::uint8_t*, std::size_t) {}
void Listener::Take(const Record&) {}
void Listener::Opened(Micros) {}
void Listener::Closed(Micros) {}
void Listener::Idle(Micros) {}

Session::Session(Clock clock, Line line) : clock_(std::move(clock)), open_(line == Line::Open) {}

void Session::Listen(Listener& listener) {
    listeners_.push_back(&listener);
}

void Session::Forget(Listener& listener) {
    // The loops in this file walk listeners_ while they call out, so a listener must not call
    // Listen or Forget from inside a callback.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void Session::Open() {
    // Closing comes before the new origin is set, so the old line's end is told in its own time.
    if (open_) Close();
    decoder_.Reset();
    origin_ = clock_();
    lastFed_ = 0;
    open_ = true;
    for (Listener* l : listeners_)
        l->Opened(origin_);
}

void Session::Close() {
    if (!open_) return;
    decoder_.Finish(fresh_);
    Deliver();
    open_ = false;
    const Micros at = Now();
    for (Listener* l : listeners_)
        l->Closed(at);
}

void Session::Feed(Direction d, const std::uint8_t* bytes, std::size_t count, const WireMark* marks) {
    Feed(d, clock_(), bytes, count, marks);
}

void Session::Feed(Direction d, Micros arrived, const std::uint8_t* bytes, std::size_t count,
                   const WireMark* marks) {
    if (!open_ || count == 0) return;
    // With origin 1000, lastFed_ 500 and Now() 800, an arrival at 1300 counts as 500 and one at
    // 2000 as 800. The inner max keeps the upper bound from falling below the lower, which
    // std::clamp does not allow.
    const Micros at = std::clamp(arrived - origin_, lastFed_, std::max(lastFed_, Now()));
    lastFed_ = at;
    for (Listener* l : listeners_)
        l->Fed(d, at, bytes, count);
    decoder_.Feed(d, at, bytes, count, fresh_, marks);
    Deliver();
}

void Session::FeedTimed(Direction d, const Micros* arrived, const std::uint8_t* bytes, std::size_t count,
                        const WireMark* marks) {
    if (!open_ || count == 0) return;
    times_.resize(count);
    const Micros now = Now();
    for (std::size_t i = 0; i < count; ++i) {
        const Micros at = std::clamp(arrived[i] - origin_, lastFed_, std::max(lastFed_, now));
        lastFed_ = at;
        times_[i] = at;
        // Listeners hear of all the bytes in the batch before the first record made from them.
        for (Listener* l : listeners_)
            l->Fed(d, at, bytes + i, 1);
    }
    decoder_.FeedTimed(d, times_.data(), bytes, count, fresh_, marks);
    Deliver();
}

void Session::Idle() {
    const Micros now = Now();
    if (open_) {
        decoder_.Idle(now, fresh_);
        Deliver();
    }
    // Told on a closed line too, where there is nothing to decode.
    for (Listener* l : listeners_)
        l->Idle(now);
}

void Session::SetState(const SessionState& state) {
    origin_ = state.origin;
    lastFed_ = state.lastFed;
    open_ = state.open;
    decoder_.SetState(state.decoder);
}

void Session::Deliver() {
    for (const Record& r : fresh_)
        for (Listener* l : listeners_)
            l->Take(r);
    fresh_.clear();
}

} // namespace monitor
