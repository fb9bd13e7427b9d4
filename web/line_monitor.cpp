/*
 * Decodes the line's bytes into timed records and sends each to the page as text. Received, Sent
 * and Idle pass records_ to the decoder with the current time, then Show sends out what it holds
 * and empties it.
 */
#include "web/line_monitor.h"

#include <emscripten.h>

#include <string>

#include "monitor/meaning.h"
#include "monitor/trace.h"
#include "web/page_bridge.h"

namespace zeph::web {

void LineMonitor::Start() {
    decoder_.Reset();
    origin_ = emscripten_get_now();
}

monitor::Micros LineMonitor::Now() const {
    // The browser's clock gives milliseconds with a fraction: 2.5 ms after Start becomes 2500.
    return static_cast<monitor::Micros>((emscripten_get_now() - origin_) * 1000);
}

void LineMonitor::Received(const u8* bytes, u32 count) {
    decoder_.Feed(monitor::Direction::Rx, Now(), bytes, count, records_);
    Show();
}

void LineMonitor::Sent(u8 b) {
    decoder_.Feed(monitor::Direction::Tx, Now(), &b, 1, records_);
    Show();
}

void LineMonitor::Idle() {
    decoder_.Idle(Now(), records_);
    Show();
}

// One line a record, its fields apart by tabs: time, direction, route, kind,
// meaning, verdict, bytes.
void LineMonitor::Show() {
    for (const monitor::Record& r : records_) {
        std::string line = monitor::TraceTime(r.time);
        for (const std::string& field :
             {std::string(monitor::DirectionName(r.direction)), monitor::Route(r), monitor::KindName(r),
              monitor::Meaning(r), std::string(monitor::VerdictName(r.verdict)),
              monitor::HexBytes(r.bytes)}) {
            line += '\t';
            line += field;
        }
        zeph_page_frame_record(line.c_str(), r.verdict == monitor::Verdict::Ok ? 1 : 0);
    }
    // Left in place, these records would go to the page again at the next call.
    records_.clear();
}

} // namespace zeph::web
