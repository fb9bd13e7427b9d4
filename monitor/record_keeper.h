// Records kept for a program to show when asked (the bench's print frames):
// the newest ones up to a bound, the older ones dropped and counted.
#pragma once

#include <cstddef>
#include <vector>

#include "monitor/session.h"

namespace monitor {

class RecordKeeper : public Listener {
  public:
    explicit RecordKeeper(std::size_t atMost) : atMost_(atMost) {}

    void Take(const Record& r) override;
    // The records since the last call, oldest first, and how many older ones
    // were dropped meanwhile.
    std::vector<Record> TakeRecords(std::size_t& dropped);

  private:
    std::vector<Record> kept_;
    std::size_t atMost_;
    std::size_t dropped_ = 0;
};

} // namespace monitor
