// The line between a host's port end and the unit: every byte that comes
// from the port reaches the line's session and then the unit's receiver, and
// every byte the unit sends reaches the session and then the port end. Each
// host (the window, the bench, the web page) keeps one; nothing else hands
// bytes to the unit or takes them from it, so what the line does to them is
// said here once.
//
// The line is one wire shared by the unit and both sensors, at the pace of
// wire_clock.h. An instant line hands every byte over the moment it is given. A
// paced line puts it on the wire once the wire is free and hands it over
// when its stop bit has ended: a received byte then reaches the session and
// the unit, a sent byte the session (the port end takes it at once, as a
// UART's output queue does). Whatever is given while the wire is busy (a
// sensor's answer while the unit's command is still going out) waits its
// turn. The host says when time has moved on (Carry).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "base/types.h"
#include "hosting/wire_clock.h"
#include "hosting/wire_faults.h"
#include "monitor/session.h"

namespace zeph::hosting {

enum class LinePace { Instant, Paced };

// Where the unit's bytes leave the host: a serial port, a simulated sensor
// pair, the bench's virtual port.
class PortEnd {
  public:
    virtual void Write(u8 b) = 0;

  protected:
    ~PortEnd() = default;
};

// A byte on the wire, not yet handed over: when its stop bit ends on the
// host's clock, which way it goes, and the byte.
struct WireByte {
    monitor::Micros end;
    monitor::Direction direction;
    u8 byte;
    monitor::WireMark mark = monitor::WireMark::None; // as the UART read it
};

// What a unit line holds, its session's share with it: all a saved state
// needs to go on with the line as it was.
struct LineState {
    LinePace pace = LinePace::Instant;
    monitor::SessionState session;
    std::vector<WireByte> wire; // in the order they cross it
    WireClockState clock;
    WireFaultsState faults;
    monitor::Micros gapUs = 0;
};

class UnitLine {
  public:
    // Both must outlive the line. A line starts instant.
    UnitLine(monitor::Session& session, PortEnd& port) : session_(session), port_(port) {}
    UnitLine(const UnitLine&) = delete;
    UnitLine& operator=(const UnitLine&) = delete;

    // Made instant, the line first hands over whatever is still on the wire.
    void SetPace(LinePace pace);
    LinePace Pace() const { return pace_; }

    // Bytes of one receive event, come from the port just now.
    void FromPort(const u8* bytes, std::size_t count);
    // Bytes of one receive event that came at `arrived` on the session's
    // host clock, for a host that takes them in later than they came.
    void FromPort(const u8* bytes, std::size_t count, monitor::Micros arrived);
    // A byte the unit sends.
    void FromUnit(u8 b);

    // The faults of the wire the bytes from the port cross (wire_faults.h).
    WireFaults& Faults() { return faults_; }
    // The sender's pause between bytes.
    void SetGap(monitor::Micros us);
    // The line held low for `us` from when the wire is free: a zero byte
    // marked as a break.
    void Break(monitor::Micros us);

    // Paced: the bytes whose stop bit has ended by now on the session's host
    // clock are handed over, in the order they crossed the wire; the
    // received ones reach the unit as one receive event.
    void Carry();
    // Paced: when the wire is free of what it has been given, on the
    // session's host clock (a time past when it has nothing).
    monitor::Micros FreeAt() const { return clock_.FreeAt(); }
    // Bytes given to the wire and not yet handed over.
    std::size_t OnTheWire() const { return wire_.size(); }
    // When the next of them arrives, on the session's host clock; false when
    // the wire has none.
    bool NextArrival(monitor::Micros& at) const {
        if (wire_.empty()) return false;
        at = wire_.front().end;
        return true;
    }

    // What the line and its session hold, and the same put back: the
    // bytes on the wire are handed over when their time comes, as before.
    LineState State() const;
    void SetState(const LineState& state);

  private:
    using Crossing = WireByte;
    monitor::Micros HostNow() const { return session_.Origin() + session_.Now(); }
    // Puts the byte on the wire behind whatever is on it.
    void Put(monitor::Direction d, u8 b) { wire_.push_back(Crossing{clock_.Put(HostNow()), d, b}); }

    monitor::Session& session_;
    PortEnd& port_;
    LinePace pace_ = LinePace::Instant;
    std::deque<Crossing> wire_;
    // Bytes from the port through the faults, put on the wire from when it is free.
    void PutFaulted(const u8* bytes, std::size_t count);
    // Hands over received bytes at once (an instant line), with their
    // wire marks where given.
    void Deliver(const u8* bytes, std::size_t count, const monitor::WireMark* marks = nullptr);

    WireClock clock_;
    WireFaults faults_;
    // Carry's room, kept from one pass to the next.
    std::vector<u8> received_;
    std::vector<u8> runBytes_;
    std::vector<monitor::Micros> runTimes_;
    std::vector<monitor::WireMark> runMarks_;
    monitor::Micros gapUs_ = 0;
};

} // namespace zeph::hosting
