// A trace written from a session's records as they complete. Its times count
// from the origin of the line it starts on, or of the first line opened
// after it starts; each line opened later is carried on by its offset from
// that origin, so that the times never go back across a reconnect.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "monitor/session.h"
#include "monitor/trace.h"

namespace monitor {

class TraceRecorder : public Listener {
  public:
    // Notes: whether each opening and closing of the line is written into
    // the trace as a comment ("connect at 1234.567").
    enum class Notes { None, LineOpenAndClose };
    explicit TraceRecorder(Notes notes = Notes::None) : notes_(notes) {}

    // Opens the file ("-": standard output) or adopts a stream opened
    // elsewhere, as TraceWriter does; origin names where the times count
    // from. False, with the reason in error, when it cannot be written.
    bool Open(const std::string& path, std::string_view origin, std::string& error);
    void Adopt(std::FILE* file, std::string_view origin);
    bool IsOpen() const { return writer_.IsOpen(); }
    // Something was not written (a full disk): the message Close would give.
    bool Failed() const { return writer_.Failed(); }
    std::string FailedText() const { return writer_.FailedText(); }
    // Counts from the session's line if it is open now, else from the next
    // one opened: call it as the trace starts.
    void CountFrom(const Session& session);
    // Writes what is left and closes the trace; false (with error) when it
    // was not written whole.
    bool Close(std::string& error);

    void Take(const Record& r) override;
    void Opened(Micros origin) override;
    void Closed(Micros at) override;
    void Idle(Micros now) override;

  private:
    void Note(const char* what, Micros at);

    TraceWriter writer_;
    Notes notes_;
    bool counting_ = false; // the trace's origin is known
    Micros origin_ = 0;     // the trace's origin on the host's clock
    Micros offset_ = 0;     // the current line's origin less the trace's
};

} // namespace monitor
