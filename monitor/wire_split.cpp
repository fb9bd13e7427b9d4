#include "monitor/wire_split.h"

#include "link/framing.h"
#include "monitor/decoder.h"

namespace monitor {

void WireSplit::Put(Direction d, Held b, std::vector<Run>& out) {
    if (out.empty() || out.back().direction != d || out.back().time != b.time) {
        out.push_back({d, b.time, {}});
        if (!spare_.empty()) {
            out.back().bytes.swap(spare_.back());
            spare_.pop_back();
        }
    }
    Run& run = out.back();
    if (b.mark != WireMark::None && run.marks.empty()) run.marks.assign(run.bytes.size(), WireMark::None);
    run.bytes.push_back(b.byte);
    if (!run.marks.empty()) run.marks.push_back(b.mark);
}

void WireSplit::Recycle(std::vector<Run>& runs) {
    for (Run& run : runs) {
        run.bytes.clear();
        spare_.push_back(std::move(run.bytes));
    }
    runs.clear();
}

void WireSplit::Feed(Micros time, const std::uint8_t* bytes, std::size_t count, std::vector<Run>& out,
                     const WireMark* marks) {
    if (count == 0) return;
    if (time - last_ > DefaultGap) {
        Flush(out);
        remaining_ = 0;
    }
    last_ = time;
    for (std::size_t i = 0; i < count; ++i)
        Take({bytes[i], time, marks != nullptr ? marks[i] : WireMark::None}, out);
}

void WireSplit::Take(Held b, std::vector<Run>& out) {
    if (remaining_ > 0) {
        --remaining_;
        Put(current_, b, out);
        return;
    }
    if (held_.empty()) {
        if (b.byte == zeph::DisplayAddress || b.byte == zeph::FrameStart) {
            held_.push_back(b);
        } else {
            Put(current_, b, out);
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
        Put(current_, claim, out);
        Take(b, out);
        return;
    }
    if (held_.size() == 1) {
        if (b.byte < zeph::LowestAddress) {
            Put(current_, held_[0], out);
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
        Put(current_, h, out);
    held_.clear();
    Put(current_, b, out);
    remaining_ = b.byte == 0 ? 0 : std::size_t{b.byte} + 2; // body, checksum, end byte
}

void WireSplit::Flush(std::vector<Run>& out) {
    for (const Held& h : held_)
        Put(current_, h, out);
    held_.clear();
    claimed_ = false;
}

} // namespace monitor
