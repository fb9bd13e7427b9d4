// Link traces: text files of records, one a line, for people and for tools
// that read them back (times, directions and bytes; the meaning after '#' is
// for people). docs/monitor.md describes the format:
//
//   # a comment
//   1234.567 rx 82 E5 05 32 2C 01 02 6E 83 # compass sensor → display | ...
//
// TIME is milliseconds with three decimals from the trace's origin, DIR rx
// (towards the display) or tx (from it), then the bytes in upper-case hex,
// a byte the UART read with a framing error or as a break followed by its
// wire mark (wire_marks.h).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "monitor/hex_text.h"
#include "monitor/record.h"

namespace monitor {

// The latest time a trace line holds: fifteen digits of milliseconds and
// three decimals, some 31,700 years. The readers of the line's other formats
// refuse a later time, so that what they read is written as a trace and read
// back, and no time wraps on its way.
inline constexpr Micros MaxTraceTime = 999'999'999'999'999'999;
// How a message refusing a later time ends: "past the latest a trace holds
// (999999999999999.999 ms)".
std::string PastTheLatestTraceTime();

// One record as a trace line, without its line end.
std::string TraceLine(const Record& r);
// The same added to s: a writer of many lines keeps one string for them.
void AddTraceLine(std::string& s, const Record& r);
// "1234.567" for 1234567 µs; times below 0 are written as 0.
std::string TraceTime(Micros time);
void AddTraceTime(std::string& s, Micros time);
// The comment lines a trace starts with, each with its line end; origin
// names where its times count from ("the bench's start").
std::string TraceHeading(std::string_view origin);

// The wall clock at a trace's time 0, when the program that wrote it knew it
// (zeph-line sniff does): an optional comment line, which readers that do
// not know it skip like any other,
//   # started: 2027-01-04T05:33:44.123456Z
// in UTC, to the microsecond. Times are microseconds since 1970 (UTC).
inline constexpr Micros NoStart = -1;
// "started: 2027-01-04T05:33:44.123456Z", for TraceWriter::Comment.
std::string TraceStartComment(Micros wallClock);
// True, with the time, for a line that is such a start; false for any other
// line (a comment that only looks like one included).
bool ParseTraceStart(std::string_view line, Micros& wallClock);

struct TraceEntry {
    Micros time = 0;
    Direction direction = Direction::Rx;
    Bytes bytes;
    ByteMarks marks; // the bytes written with a wire mark ("05!", "00_": wire_marks.h)
};

enum class TraceLineType { Record, Skip, Bad };

// Reads one line (with or without its line end). Record: entry holds the
// line's time, direction and bytes. Skip: a comment or a blank line. Bad:
// error says what is wrong ("bad time '12.3456'", "unknown direction 'up'
// (rx or tx)", "bad hex byte '8G'", "no bytes"). Hex may be in either case.
TraceLineType ParseTraceLine(std::string_view line, TraceEntry& entry, std::string& error);
// The same for a reader of many lines: a record's bytes are added to the end
// of bytes, which is otherwise left as it was.
TraceLineType ParseTraceLine(std::string_view line, Micros& time, Direction& direction, Bytes& bytes,
                             std::string& error);
// The same, with the wire marks of a record's bytes added to the end of
// marks (their places counted from the record's first byte).
TraceLineType ParseTraceLine(std::string_view line, Micros& time, Direction& direction, Bytes& bytes,
                             ByteMarks* marks, std::string& error);

// A trace file being written. Standard output is written a line at a time;
// a file is buffered until Flush or Close.
class TraceWriter {
  public:
    TraceWriter() = default;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;
    ~TraceWriter();

    // Creates or truncates the file ("-" is standard output) and writes the
    // heading comment, which names the origin of the times. False, with the
    // reason in error, when it cannot be written.
    bool Open(const std::string& path, std::string_view origin, std::string& error);
    // Writes to a stream opened elsewhere (the writer closes it), with the
    // same heading comment; name is the trace as messages call it.
    void Adopt(std::FILE* file, std::string_view origin, const std::string& name = "on standard output");
    bool IsOpen() const { return file_ != nullptr; }
    // Something was not written: the message Close gives, at once.
    bool Failed() const { return failed_; }
    std::string FailedText() const;
    void Write(const Record& r);
    void Comment(std::string_view text);
    void Flush();
    // Flushes and closes; false (with error) when something was not written.
    bool Close(std::string& error);

  private:
    void Start(std::string_view origin);
    std::FILE* file_ = nullptr;
    bool owned_ = false;
    void Fail();
    bool failed_ = false;
    int failure_ = 0; // the first failed write's errno
    std::string path_;
    std::string line_; // the line being written, its room kept
};

} // namespace monitor
