/*
 * Sorts on insertion by binary search, so that a release only has to cut a run off the front.
 */
#include "monitor/time_order.h"

#include <algorithm>
#include <iterator>

namespace monitor {

void TimeOrder::Add(Record r) {
    // Behind every record of the same or an earlier time: most come in order.
    const auto at = std::upper_bound(held_.begin(), held_.end(), r.time,
                                     [](Micros t, const Record& h) { return t < h.time; });
    held_.insert(at, std::move(r));
}

void TimeOrder::Release(Micros now, std::vector<Record>& out) {
    // A record exactly MostLateness old goes too: an equal time added later may still follow it.
    const auto end = std::upper_bound(held_.begin(), held_.end(), now - MostLateness,
                                      [](Micros t, const Record& h) { return t < h.time; });
    std::move(held_.begin(), end, std::back_inserter(out));
    // Moved-from records keep their places until erased, and would be handed out again.
    held_.erase(held_.begin(), end);
}

void TimeOrder::ReleaseAll(std::vector<Record>& out) {
    std::move(held_.begin(), held_.end(), std::back_inserter(out));
    held_.clear();
}

} // namespace monitor
