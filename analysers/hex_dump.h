// Hex dumps of the line, as people mail them: whitespace-separated bytes of
// two hex digits (or 0x and two), in either case and as many to a word as
// there are pairs ("82 E5", "82e5", as xxd -p writes them), '#' to the
// line's end a comment, and optionally a time in milliseconds leading a
// line's bytes (a word with a decimal point, or of more than two digits:
// "1234.5", "1234"; a word of digit pairs alone on its line is bytes). A
// line's first byte arrives at its time and the others follow at the pace
// of the line (19200 baud, 8N1); a line without a time follows the bytes
// before it. A time before the last of the bytes before it (which came at
// the pace of the line, past the time of their own line) is taken as that
// byte's: no byte goes back.
#pragma once

#include <string>
#include <string_view>

#include "monitor/line_stats.h"
#include "monitor/record.h"

namespace analysers {

// The time of one byte on the line, in microseconds: ten bits at 19200 baud.
inline constexpr double ByteMicros = monitor::BitsPerByte * 1e6 / monitor::LineBaud;

class HexDumpReader {
  public:
    // Reads one line (without its line end). True with the line's bytes in
    // bytes (perhaps none) and the first one's time in time; false with error saying
    // what is wrong ("'zz' is not hex bytes", "time 12.000 goes back
    // before 20.000").
    bool Line(std::string_view line, monitor::Micros& time, monitor::Bytes& bytes, std::string& error);

  private:
    double next_ = 0; // when the next byte without a time of its own arrives
    double lastTime_ = -1;
};

} // namespace analysers
