// The line between a host's port end and the unit: every byte that comes
// from the port reaches the line's session and then the unit's receiver, and
// every byte the unit sends reaches the session and then the port end. Each
// host (the window, the bench, the web page) keeps one; nothing else hands
// bytes to the unit or takes them from it, so what the line does to them is
// said here once.
#pragma once

#include <cstddef>

#include "base/types.h"
#include "monitor/session.h"

namespace zeph::hosting {

// Where the unit's bytes leave the host: a serial port, a simulated sensor
// pair, the bench's virtual port.
class PortEnd {
  public:
    virtual void Write(u8 b) = 0;

  protected:
    ~PortEnd() = default;
};

class UnitLine {
  public:
    // Both must outlive the line.
    UnitLine(monitor::Session& session, PortEnd& port) : session_(session), port_(port) {}
    UnitLine(const UnitLine&) = delete;
    UnitLine& operator=(const UnitLine&) = delete;

    // Bytes of one receive event, come from the port just now.
    void FromPort(const u8* bytes, std::size_t count);
    // Bytes of one receive event that came at `arrived` on the session's
    // host clock, for a host that takes them in later than they came.
    void FromPort(const u8* bytes, std::size_t count, monitor::Micros arrived);
    // A byte the unit sends.
    void FromUnit(u8 b);

  private:
    monitor::Session& session_;
    PortEnd& port_;
};

} // namespace zeph::hosting
