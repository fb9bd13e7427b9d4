/*
 * Each deadline builds on the previous one, so small delays do not add up.
 */
#include "host/frame_pacer.h"

namespace zeph::host {

std::int64_t FramePacer::NextDeadline(std::int64_t now) {
    const std::int64_t next = deadline_ + period_;
    // With period 16 and next 100, now 116 keeps 100 but 117 restarts there.
    deadline_ = started_ && now - next <= period_ ? next : now;
    started_ = true;
    return deadline_;
}

} // namespace zeph::host
