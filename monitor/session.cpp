#include "monitor/session.h"

namespace monitor {

void Session::Feed(Direction d, Micros time, const std::uint8_t* bytes, std::size_t count) {
    decoder_.Feed(d, time, bytes, count, fresh_);
    Deliver();
}

void Session::Idle(Micros now) {
    decoder_.Idle(now, fresh_);
    Deliver();
    trace_.Flush();
}

bool Session::Finish(std::string& error) {
    decoder_.Finish(fresh_);
    Deliver();
    return trace_.Close(error);
}

std::vector<Record> Session::TakeRecords(std::size_t& dropped) {
    dropped = dropped_;
    dropped_ = 0;
    std::vector<Record> taken;
    taken.swap(kept_);
    return taken;
}

void Session::Deliver() {
    for (Record& r : fresh_) {
        trace_.Write(r);
        if (keepAtMost_ == 0) continue;
        if (kept_.size() >= keepAtMost_) {
            // Drop the older half at once, so that a long run costs little.
            const std::size_t half = keepAtMost_ / 2 > 0 ? keepAtMost_ / 2 : 1;
            kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(half));
            dropped_ += half;
        }
        kept_.push_back(std::move(r));
    }
    fresh_.clear();
}

} // namespace monitor
