// The simulator's trace: every frame it writes (rx, towards the display)
// and every byte it reads (tx, from the display), decoded by the link
// monitor, with milliseconds from the simulator's start.
#pragma once

#include <span>
#include <string>

#include "monitor/session.h"
#include "monitor/trace_recorder.h"
#include "simulation/sensor_pair.h"

namespace sensors {

class TraceTap {
  public:
    explicit TraceTap(Clock::time_point start);
    // Opens the trace ("-": standard output, whose other messages then go to
    // standard error). False, with the reason in error, when it cannot be
    // written.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return trace_.IsOpen(); }
    // A write that failed (a full disk, the file size limit): the message.
    bool Failed() const { return trace_.Failed(); }
    std::string FailedText() const { return trace_.FailedText(); }

    // A frame written, or bytes read, just now.
    // marks: empty, or each byte's wire mark as the display's UART reads it.
    void Written(const Bytes& frame, std::span<const monitor::WireMark> marks = {}) {
        Feed(monitor::Direction::Rx, frame, marks);
    }
    void Read(const Bytes& bytes) { Feed(monitor::Direction::Tx, bytes, {}); }
    // Closes a frame left open too long and pushes the lines out.
    void Idle();
    // Writes what is left; false (with error) when the trace was not written whole.
    bool Close(std::string& error);

  private:
    void Feed(monitor::Direction d, const Bytes& bytes, std::span<const monitor::WireMark> marks);

    monitor::Session line_;
    monitor::TraceRecorder trace_;
};

} // namespace sensors
