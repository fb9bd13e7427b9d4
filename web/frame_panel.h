// The page's frame panel: each record of the line, both ways, goes to the
// page as it completes.
#pragma once

#include "monitor/session.h"

namespace zeph::web {

class FramePanel : public monitor::Listener {
  public:
    void Take(const monitor::Record& r) override;
};

} // namespace zeph::web
