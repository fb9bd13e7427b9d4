// The line as one program sees it: every byte the program sends or receives
// goes in here once. The session decodes the bytes on its own clock and
// hands each record, as it completes, to whatever listens: a trace being
// written, the window's monitor table and health line, the web page's frame
// panel, the bench's print frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "monitor/decoder.h"

namespace monitor {

// The host's time in microseconds from an origin of its own; it never goes
// back.
using Clock = std::function<Micros()>;
// The steady clock of the standard library.
Micros SteadyMicros();

// What a session tells those who listen; each listener takes what it needs.
// Records carry times on the session clock: microseconds from the origin of
// the line they came on.
class Listener {
  public:
    // Bytes as they were fed, before decoding (a receive event, a byte sent).
    virtual void Fed(Direction d, Micros time, const std::uint8_t* bytes, std::size_t count);
    // A record has just completed.
    virtual void Take(const Record& r);
    // A new line: its times count from 0 again, from origin on the host's
    // clock.
    virtual void Opened(Micros origin);
    // The line has been closed, at this time of it, after its last records.
    virtual void Closed(Micros at);
    // The session has just looked for records whose bytes stopped coming:
    // a moment to show or write out what is held.
    virtual void Idle(Micros now);

  protected:
    ~Listener() = default;
};

// What a session holds besides its listeners: the line's origin on the
// host's clock, the time it last fed, whether it is open, and its decoder's
// open records.
struct SessionState {
    Micros origin = 0;
    Micros lastFed = 0;
    bool open = true;
    DecoderState decoder;
};

class Session {
  public:
    enum class Line { Open, Closed };
    // Made open, the session counts from the clock's own zero until it is
    // opened again; made closed, it takes no bytes until it is opened.
    explicit Session(Clock clock, Line line = Line::Open);

    // The listener hears every record from now on, in the order listened;
    // it must outlive the session or be forgotten first.
    void Listen(Listener& listener);
    void Forget(Listener& listener);

    // A new line (a Connect): times count from now, the decoder starts
    // afresh. An open line is closed first.
    void Open();
    // The line has gone: every record left open is closed and handed out,
    // then the listeners are told.
    void Close();
    bool IsOpen() const { return open_; }
    // The line's origin on the host's clock, and the time since it.
    Micros Origin() const { return origin_; }
    Micros Now() const { return clock_() - origin_; }

    // Bytes that arrived (rx) or left (tx) just now; ignored while closed.
    // marks, where given, holds each byte's wire mark (a framing error, a
    // break), which the records carry.
    void Feed(Direction d, const std::uint8_t* bytes, std::size_t count, const WireMark* marks = nullptr);
    // Bytes that arrived at `arrived` on the host's clock, for a host that
    // takes them in later than they came. Times stay in order: one before
    // the line's origin or the bytes fed last counts as then, one still to
    // come as now.
    void Feed(Direction d, Micros arrived, const std::uint8_t* bytes, std::size_t count,
              const WireMark* marks = nullptr);
    // Bytes that came one after another, each at its own time on the host's
    // clock (`arrived`, in order): each is told to the listeners as fed at its
    // time, and all are decoded at once.
    void FeedTimed(Direction d, const Micros* arrived, const std::uint8_t* bytes, std::size_t count,
                   const WireMark* marks = nullptr);
    // Closes a record whose bytes stopped for longer than the decoder's gap
    // (call it now and then while the line is quiet).
    void Idle();

    // What it holds, and the same put back: the listeners hear nothing of
    // it, and the records left open complete as they would have.
    SessionState State() const { return SessionState{origin_, lastFed_, open_, decoder_.State()}; }
    void SetState(const SessionState& state);

  private:
    void Deliver();

    Clock clock_;
    Micros origin_ = 0;
    Micros lastFed_ = 0; // since the origin
    bool open_;
    Decoder decoder_;
    std::vector<Record> fresh_;
    std::vector<Micros> times_; // of the bytes being fed, since the origin
    std::vector<Listener*> listeners_;
};

} // namespace monitor
