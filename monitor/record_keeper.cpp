#include "monitor/record_keeper.h"

namespace monitor {

void RecordKeeper::Take(const Record& r) {
    if (atMost_ == 0) return;
    if (kept_.size() >= atMost_) {
        // Drop the older half at once, so that a long run costs little.
        const std::size_t half = atMost_ / 2 > 0 ? atMost_ / 2 : 1;
        kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(half));
        dropped_ += half;
    }
    kept_.push_back(r);
}

std::vector<Record> RecordKeeper::TakeRecords(std::size_t& dropped) {
    dropped = dropped_;
    dropped_ = 0;
    std::vector<Record> taken;
    taken.swap(kept_);
    return taken;
}

} // namespace monitor
