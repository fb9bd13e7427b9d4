#include "web/frame_panel.h"

#include <string>

#include "monitor/hex_text.h"
#include "monitor/meaning.h"
#include "monitor/trace.h"
#include "monitor/wire_marks.h"
#include "web/page_bridge.h"

namespace zeph::web {

// One line a record, its fields apart by tabs: time, direction, route, kind,
// meaning, verdict, bytes.
void FramePanel::Take(const monitor::Record& r) {
    std::string line = monitor::TraceTime(r.time);
    for (const std::string& field :
         {std::string(monitor::DirectionName(r.direction)), monitor::Route(r), monitor::KindName(r),
          monitor::Meaning(r), std::string(monitor::VerdictName(r.verdict)), monitor::MarkedHex(r)}) {
        line += '\t';
        line += field;
    }
    zeph_page_frame_record(line.c_str(), r.verdict == monitor::Verdict::Ok ? 1 : 0);
}

} // namespace zeph::web
