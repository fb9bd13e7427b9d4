/*
 * Turns dumps, captures and traces into a trace, another format or statistics. Decode reads its
 * input in pieces and feeds timed bytes to a Tap; Convert and Stats get parsed records from
 * line/files.h and pass them through Replay to a Tap, whose trace or listener takes the result.
 * Convert's pcapng and VCD outputs skip the tap and are written straight from the records.
 * Arguments are checked before any input is read, and Convert reads its whole input before it
 * opens the output. A tap has to be finished after its last byte and before its results are used.
 */
#include "line/offline.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysers/csv.h"
#include "analysers/hex_dump.h"
#include "analysers/pcapng.h"
#include "analysers/vcd.h"
#include "cli/bounded_read.h"
#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/version.h"
#include "cli/whole_file.h"
#include "line/files.h"
#include "line/tap.h"
#include "monitor/line_stats.h"
#include "monitor/wire_marks.h"

namespace line {
namespace {

using zeph::cli::Arguments;
using zeph::cli::ShownPath;
using zeph::cli::UsageStatus;

// Kept apart from UsageStatus, which Fault returns, so that a caller can tell a failed output from
// bad input.
constexpr int WriteFailed = 1;

// Gives back the status so that a command can end with "return Fault(...)". Convert also uses it
// for an output that cannot be opened.
int Fault(const std::string& message) {
    std::fprintf(stderr, "zeph-line: %s\n", message.c_str());
    return UsageStatus;
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Standard output, fully buffered: a decode writes millions of lines.
void BufferStdout() {
    // Static because stdout goes on using the buffer until it is flushed at exit, after every
    // local is gone. The call must come before anything is written to stdout.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

// The most a dump (or raw bytes) may hold, as a trace, and its longest line:
// a dump's lines are short, and an endless one is no dump.
constexpr std::size_t MaxDumpBytes = monitor::MaxTraceBytes;
// 1,048,576 bytes. The message in DecodeHex shows it shifted right by 20, so it should stay a
// whole number of MB.
constexpr std::size_t MaxDumpLineBytes = std::size_t{1} << 20;

const std::string DumpTooLong = zeph::cli::LongerThanMb(MaxDumpBytes, "a dump");

// Reads the dump at path ("-": standard input) line by line and feeds it
// through the tap.
bool DecodeHex(const std::string& path, const std::string& name, Tap& tap, std::string& error) {
    analysers::HexDumpReader reader;
    // The start of a line whose end has not been read yet. From the pieces "10 0" and "2\n03\n",
    // the first leaves "10 0" here, the second completes it to "10 02", and "03" is then parsed by
    // itself.
    std::string carry;
    monitor::Bytes bytes;
    std::vector<monitor::Micros> times;
    int number = 0;
    // Set once error holds a message with a line number, so that the general "cannot read" below
    // does not replace it.
    bool bad = false;
    // Returns false so that a caller can return its result. The text passed may be error itself,
    // as after reader.Line: the new message is built whole before it is assigned, so the old text
    // is still there to copy.
    const auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(number) + ": " + why;
        bad = true;
        return false;
    };
    // A NUL would end the line for the reader of its text and hide the rest.
    const std::string nul = "a NUL byte: not a hex dump (--raw reads bytes)";
    const auto line = [&](std::string_view text) {
        ++number;
        if (text.find('\0') != std::string_view::npos) return fail(nul);
        // The newline is already cut off by take; this drops the carriage return of a dump with
        // CRLF line ends.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.remove_suffix(1);
        monitor::Micros time = 0;
        if (!reader.Line(text, time, bytes, error)) return fail(error);
        // Each byte at its own time on the line.
        times.resize(bytes.size());
        // Each time is worked out from i, not by adding a rounded step, so rounding does not build
        // up along a line. The 0.5 makes the cast round to nearest: with a byte time of 520.83
        // microseconds (10 bits at 19200 baud), the third byte lies 1041.67 after the line's time,
        // stored as 1042.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            times[i] =
                time + static_cast<monitor::Micros>(analysers::ByteMicros * static_cast<double>(i) + 0.5);
        tap.FeedWireTimed(times.data(), bytes.data(), bytes.size());
        return true;
    };
    // Pieces end anywhere, not at line ends. Complete lines are parsed at once and the rest waits
    // in carry; returning false stops the reading.
    const auto take = [&](std::string_view piece) {
        for (std::size_t end; (end = piece.find('\n')) != std::string_view::npos;
             piece.remove_prefix(end + 1)) {
            std::string_view text = piece.substr(0, end);
            // A line lying whole within the piece is parsed where it is; only one begun in an
            // earlier piece is joined in carry.
            if (!carry.empty()) {
                carry.append(text);
                text = carry;
            }
            // text may be a view of carry, so carry is cleared only after the line has been
            // parsed.
            const bool good = line(text);
            carry.clear();
            if (!good) return false;
        }
        // Checked before the unfinished tail is stored, so that input without newlines stops near
        // 1 MB and does not pile up to MaxDumpBytes. With 1,048,000 bytes carried, a tail of 1,000
        // more is refused.
        if (piece.find('\0') != std::string_view::npos || carry.size() + piece.size() > MaxDumpLineBytes) {
            // line counts only the lines it is given, and this one never reaches it.
            ++number;
            return fail(piece.find('\0') != std::string_view::npos
                            ? nul
                            : "a line longer than " + std::to_string(MaxDumpLineBytes >> 20) +
                                  " MB: not a hex dump");
        }
        carry.append(piece);
        return true;
    };
    std::string reason;
    if (!zeph::cli::ReadInputInPieces(path, MaxDumpBytes, DumpTooLong, take, reason)) {
        if (!bad) error = "cannot read " + name + ": " + reason;
        return false;
    }
    // A last line without a newline is still in carry and is parsed here; after a final newline
    // carry is empty and no extra line is counted.
    return carry.empty() || line(carry);
}

bool DecodeRaw(const std::string& path, const std::string& name, Tap& tap, std::string& error) {
    // Runs on across the pieces, so that the times do not start again with each one.
    std::size_t offset = 0;
    const auto take = [&](std::string_view piece) {
        for (std::size_t i = 0; i < piece.size(); ++i, ++offset) {
            const auto byte = static_cast<std::uint8_t>(piece[i]);
            // The first byte gets one byte's time, not 0: at 520.83 microseconds a byte, the first
            // two are stamped 521 and 1042. No direction is given, as raw bytes carry none.
            tap.FeedWire(
                static_cast<monitor::Micros>(analysers::ByteMicros * static_cast<double>(offset + 1) + 0.5),
                &byte, 1);
        }
        return true;
    };
    std::string reason;
    // take never refuses a piece, so a failure here comes from the reading itself and needs no
    // line number.
    if (!zeph::cli::ReadInputInPieces(path, MaxDumpBytes, DumpTooLong, take, reason)) {
        error = "cannot read " + name + ": " + reason;
        return false;
    }
    return true;
}

// A record through the monitor's decoding, to the tap's listener, with its
// bytes' wire marks; marks holds them spread a byte each.
void Replay(const monitor::TraceFileLine& l, Tap& tap, std::vector<monitor::WireMark>& marks) {
    // Empty marks mean that the record has none, so there is nothing to spread.
    if (l.marks.empty()) {
        tap.Feed(l.direction, l.time, l.bytes.data(), l.bytes.size());
        return;
    }
    monitor::SpreadMarks(l.marks, l.bytes.size(), marks);
    tap.Feed(l.direction, l.time, l.bytes.data(), l.bytes.size(), marks.data());
}

// Every record of the lines so.
bool Replay(const monitor::TraceFileLines& lines, Tap& tap, std::string& error) {
    std::vector<monitor::WireMark> marks;
    for (const monitor::TraceFileLine l : lines)
        Replay(l, tap, marks);
    return tap.Finish(error);
}

// True when the argument was one of these options, even if its value was bad: the comma drops the
// result of args.Whole, and the callers look at args.Failed() after their loop.
bool ReadVcdOptions(Arguments& args, analysers::VcdReadOptions& vcd) {
    if (args.Option("--baud", "a number")) return args.Whole(300, 4'000'000, vcd.baud), true;
    if (args.Option("--rx", "a signal's name")) return vcd.rx = args.Value(), true;
    if (args.Option("--tx", "a signal's name")) return vcd.tx = args.Value(), true;
    return false;
}

} // namespace

int Decode(int argc, char** argv) {
    Arguments args("zeph-line decode", argc, argv);
    std::string path = "-";
    // given is kept apart from path, so that a second operand is refused even when the first was
    // "-", the default.
    bool raw = false, given = false;
    while (args.Next()) {
        if (args.Switch("--raw")) {
            raw = true;
        } else if (args.Operand() && !given) {
            path = args.Current();
            given = true;
        } else {
            args.Unknown();
        }
    }
    if (args.Failed()) return UsageStatus;
    const std::string name = path == "-" ? "standard input" : ShownPath(path);
    BufferStdout();
    Tap tap;
    std::string error;
    tap.Trace().Adopt(stdout, raw ? "the first byte, at the pace of the line" : "the dump's start");
    const bool read = raw ? DecodeRaw(path, name, tap, error) : DecodeHex(path, name, tap, error);
    std::string traceError;
    // Finished even when the reading failed, so that what was decoded before the bad line is still
    // written out. A read fault is then reported ahead of a write fault.
    const bool written = tap.Finish(traceError);
    if (!read) return Fault(error);
    if (!written) {
        std::fprintf(stderr, "zeph-line: %s\n", traceError.c_str());
        return WriteFailed;
    }
    return 0;
}

int Convert(int argc, char** argv) {
    Arguments args("zeph-line convert", argc, argv);
    std::string in, out;
    analysers::VcdReadOptions vcd;
    analysers::VcdSenderClocks clocks;
    bool clocked = false;
    while (args.Next()) {
        // Empty on purpose: the condition has already stored the option's value.
        if (ReadVcdOptions(args, vcd)) {
        } else if (args.Option("--rx-clock", "a sender's clock error in percent")) {
            // Percent on the command line, a fraction in clocks: 2.5 becomes 0.025. clocked notes
            // that the option was given, whatever its value, for the check against the output
            // type.
            if (args.Real(-50, 50, clocks.rx)) clocks.rx /= 100;
            clocked = true;
        } else if (args.Option("--tx-clock", "a sender's clock error in percent")) {
            if (args.Real(-50, 50, clocks.tx)) clocks.tx /= 100;
            clocked = true;
        } else if (args.Operand() && in.empty()) {
            in = args.Current();
        } else if (args.Operand() && out.empty()) {
            out = args.Current();
        } else {
            args.Unknown();
        }
    }
    // out is filled only after in, so this one test catches a missing IN as well.
    if (!args.Failed() && out.empty()) args.Fail("convert needs IN and OUT");
    if (args.Failed()) return UsageStatus;
    const Format to = FormatOf(out);
    if (to == Format::Unknown)
        return Fault("unknown file type " + ShownPath(out) + " (.trace, .pcapng, .vcd or .csv)");
    if (clocked && to != Format::Vcd) {
        std::fprintf(stderr, "zeph-line convert: --rx-clock and --tx-clock are for writing a .vcd\n");
        return UsageStatus;
    }
    monitor::TraceFileLines lines;
    std::string error;
    if (!ReadLineFile(in, vcd, lines, error)) return Fault(error);

    if (to == Format::Vcd) {
        // An index into lines, equal to Size() when every record fits. Tested before the output is
        // opened, so that a record too late for the format costs no half-made dump.
        const std::size_t past = analysers::FirstPastVcd(lines);
        if (past != lines.Size()) {
            const monitor::TraceFileLine l = lines[past];
            return Fault(ShownPath(in) +
                         (l.line > 0 ? ":" + std::to_string(l.line) + ": time " : ": a record at ") +
                         monitor::TraceTime(l.time) + " ms is past the latest a VCD dump holds (" +
                         monitor::TraceTime(analysers::MaxVcdTime) + " ms)");
        }
    }
    // Written beside its name and renamed when whole: a full disk or the
    // file size limit leaves no part of it.
    zeph::cli::WholeFile file;
    std::string reason;
    if (!file.Open(out, reason)) return Fault("cannot write " + ShownPath(out) + ": " + reason);
    const auto notWhole = [&out](const std::string& why) {
        std::fprintf(stderr, "zeph-line: %s was not written whole: %s\n", ShownPath(out).c_str(),
                     why.c_str());
        return WriteFailed;
    };
    if (to == Format::Trace) {
        Tap tap;
        // Replay finishes the tap before Commit is called, so the file takes its name only after
        // the trace has been reported whole.
        tap.Trace().Adopt(file.Take(), "the start of " + ShownPath(in), ShownPath(out));
        if (lines.Start() != monitor::NoStart) tap.Trace().Comment(monitor::TraceStartComment(lines.Start()));
        if (!Replay(lines, tap, error)) {
            std::fprintf(stderr, "zeph-line: %s\n", error.c_str());
            return WriteFailed;
        }
        return file.Commit(reason) ? 0 : notWhole(reason);
    }
    bool good = true;
    int failure = 0;
    if (to == Format::Pcapng) {
        analysers::PcapngWriter writer(file.File());
        writer.Start(std::string("zeph-line ") + zeph::cli::Version);
        // Dated by the trace's start where it has one; else from 1970.
        const monitor::Micros start = lines.Start() == monitor::NoStart ? 0 : lines.Start();
        for (const monitor::TraceFileLine l : lines)
            writer.Packet(start + l.time, l.direction, l.bytes, l.marks);
        good = writer.Good();
        // Read straight after the write, before another call can change errno; it counts only when
        // good is false.
        failure = errno;
    } else if (to == Format::Vcd) {
        analysers::VcdWriteReport report;
        // The same --baud serves for reading a VCD and for writing one, so a conversion between
        // two dumps keeps one rate.
        good = analysers::WriteVcd(file.File(), lines, vcd.baud,
                                   std::string("zeph-line ") + zeph::cli::Version, report, clocks);
        failure = errno;
        if (report.shifted > 0)
            std::fprintf(stderr,
                         "zeph-line: %zu of %zu bytes laid up to %.3f ms later than their time, as they "
                         "would have overlapped or come within the gap (noted in the dump)\n",
                         report.shifted, report.bytes, static_cast<double>(report.mostShift) / 1000);
    } else {
        good = std::fputs(analysers::CsvHeading().c_str(), file.File()) >= 0;
        // After the first failed write good stays false: later rows are skipped and failure keeps
        // the errno of the first.
        Tap tap([&](const monitor::Record& r) {
            const std::string row = analysers::CsvLine(r);
            if (good && std::fwrite(row.data(), 1, row.size(), file.File()) != row.size()) {
                good = false;
                failure = errno;
            }
        });
        Replay(lines, tap, error);
    }
    if (!good) return notWhole(std::strerror(failure));
    return file.Commit(reason) ? 0 : notWhole(reason);
}

int Stats(int argc, char** argv) {
    Arguments args("zeph-line stats", argc, argv);
    std::string in;
    analysers::VcdReadOptions vcd;
    while (args.Next()) {
        if (ReadVcdOptions(args, vcd)) {
        } else if (args.Operand() && in.empty()) {
            in = args.Current();
        } else {
            args.Unknown();
        }
    }
    if (!args.Failed() && in.empty()) args.Fail("stats needs a trace");
    if (args.Failed()) return UsageStatus;
    // Counted as they are read: a capture of any length in the same memory.
    monitor::StatsCounter counter;
    // The listener only counts, so no records pile up here however many the file holds.
    Tap tap([&counter](const monitor::Record& r) { counter.Add(r); });
    std::vector<monitor::WireMark> marks;
    std::string error;
    // On a failure some records may have been counted already; those counts are dropped and
    // nothing is printed on standard output.
    if (!ForEachRecord(
            in, vcd, [&tap, &marks](const monitor::TraceFileLine& l) { Replay(l, tap, marks); }, error))
        return Fault(error);
    // Before the counts are read, as a frame still open at the end of the file may be handed on
    // only now.
    tap.Finish(error);
    std::fputs(monitor::StatsText(counter.Stats()).c_str(), stdout);
    return 0;
}

} // namespace line
