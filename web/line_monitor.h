// The frame panel's source: every byte of the line, both ways, through the
// link monitor's decoder; each record goes to the page as it completes.
#pragma once

#include <vector>

#include "base/types.h"
#include "monitor/decoder.h"

namespace zeph::web {

class LineMonitor {
  public:
    // A new line: forgets what was half decoded; times count from now.
    void Start();
    // Bytes towards the display (one receive event), or one it sent.
    void Received(const u8* bytes, u32 count);
    void Sent(u8 b);
    // Closes a frame whose bytes stopped coming.
    void Idle();

  private:
    monitor::Micros Now() const;
    void Show();

    monitor::Decoder decoder_;
    std::vector<monitor::Record> records_;
    double origin_ = 0;
};

} // namespace zeph::web
