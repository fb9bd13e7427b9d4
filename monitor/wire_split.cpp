/*
 * Sorts the bytes of a shared wire into directions with a small state machine. Take holds back a
 * claim byte, or a start byte and address, until the following bytes settle the direction, then
 * counts off the rest of the frame in remaining_. Feed and FeedTimed run the same machine and
 * differ in where Put sends the bytes. Both call Pause before Take, so that a long gap resets the
 * state first.
 */
#include "monitor/wire_split.h"

#include "link/framing.h"
#include "monitor/decoder.h"

namespace monitor {

void WireSplit::RunsOut::Put(Direction d, const Held& b) {
    if (runs.empty() || runs.back().direction != d || runs.back().time != b.time) {
        runs.push_back({d, b.time, {}});
        if (!spare.empty()) {
            runs.back().bytes.swap(spare.back());
            spare.pop_back();
        }
    }
    Run& run = runs.back();
    // Marks begin with the first marked byte, so the bytes before it are filled in: after three
    // plain bytes, a marked fourth makes four marks for four bytes.
    if (b.mark != WireMark::None && run.marks.empty()) run.marks.assign(run.bytes.size(), WireMark::None);
    run.bytes.push_back(b.byte);
    if (b.mark != WireMark::None || !run.marks.empty()) run.marks.push_back(b.mark);
}

void WireSplit::Recycle(std::vector<Run>& runs) {
    for (Run& run : runs) {
        run.bytes.clear();
        spare_.push_back(std::move(run.bytes));
    }
    runs.clear();
}

template <class Out> void WireSplit::Pause(Micros time, Out& out) {
    if (time - last_ > DefaultGap) {
        Release(out);
        // Without this, a frame cut short would swallow the first bytes of the next one.
        remaining_ = 0;
    }
    last_ = time;
}

void WireSplit::Feed(Micros time, const std::uint8_t* bytes, std::size_t count, std::vector<Run>& out,
                     const WireMark* marks) {
    if (count == 0) return;
    RunsOut runs{out, spare_};
    Pause(time, runs);
    for (std::size_t i = 0; i < count; ++i)
        Take({bytes[i], time, marks != nullptr ? marks[i] : WireMark::None}, runs);
}

void WireSplit::FeedTimed(const Micros* times, const std::uint8_t* bytes, std::size_t count,
                          std::vector<Placed>& out, const WireMark* marks) {
    PlacedOut placed{out, 0};
    for (std::size_t i = 0; i < count; ++i) {
        // Set before Pause, because a gap found there releases held bytes, and it is this byte
        // that places them.
        placed.by = i;
        Pause(times[i], placed);
        const Held b{bytes[i], times[i], marks != nullptr ? marks[i] : WireMark::None};
        // Most bytes are a frame's rest, whose direction is known.
        if (remaining_ > 0) {
            --remaining_;
            placed.Put(current_, b);
            continue;
        }
        Take(b, placed);
    }
}

template <class Out> void WireSplit::Take(const Held& b, Out& out) {
    if (remaining_ > 0) {
        --remaining_;
        out.Put(current_, b);
        return;
    }
    if (held_.empty()) {
        if (b.byte == zeph::DisplayAddress || b.byte == zeph::FrameStart) {
            held_.push_back(b);
        } else {
            out.Put(current_, b);
        }
        return;
    }
    if (held_[0].byte == zeph::DisplayAddress) {
        // A claim byte stands directly in front of the display's frame.
        const Held claim = held_[0];
        held_.clear();
        if (b.byte == zeph::FrameStart) {
            current_ = Direction::Tx;
            claimed_ = true;
        }
        out.Put(current_, claim);
        // With held_ now empty, this call goes one level deep: b is either held as a possible
        // start or placed at once.
        Take(b, out);
        return;
    }
    if (held_.size() == 1) {
        // Not an address, so the held byte did not start a frame; b is looked at afresh, as it may
        // start one itself.
        if (b.byte < zeph::LowestAddress) {
            out.Put(current_, held_[0]);
            held_.clear();
            claimed_ = false;
            Take(b, out);
            return;
        }
        held_.push_back(b);
        return;
    }
    // Start byte, address, and now the length: the frame's direction is known.
    const std::uint8_t address = held_[1].byte;
    const bool toDisplay = address == zeph::DisplayAddress || address == zeph::BroadcastAddress;
    current_ = claimed_ || !toDisplay ? Direction::Tx : Direction::Rx;
    claimed_ = false;
    for (const Held& h : held_)
        out.Put(current_, h);
    held_.clear();
    out.Put(current_, b);
    // A length of 5 leaves 7 bytes to pass on. A length of 0 leaves none, so the next byte is
    // looked at as a possible start.
    remaining_ = b.byte == 0 ? 0 : std::size_t{b.byte} + 2; // body, checksum, end byte
}

template <class Out> void WireSplit::Release(Out& out) {
    for (const Held& h : held_)
        out.Put(current_, h);
    held_.clear();
    claimed_ = false;
}

// Lets go of held bytes only; remaining_ stays, so a frame under way goes on with the next Feed.
void WireSplit::Flush(std::vector<Run>& out) {
    RunsOut runs{out, spare_};
    Release(runs);
}

} // namespace monitor
