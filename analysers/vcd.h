// The line as a logic analyser sees it, in VCD (IEEE 1364 value change
// dump): two 1-bit signals, rx (towards the display) and tx (from it), idle
// high, each byte an 8N1 waveform (start bit, eight data bits LSB first,
// stop bit) at the line's baud rate.
//
// Writing: a trace's record time is the arrival of its last byte, so its
// bytes are laid back to back ending there, at its sender's bit time. A byte
// read with a framing error is laid with its stop bit low, a break as the
// line held low until what follows it. A byte that would overlap the
// one before it on its wire (or start before time 0) is laid just after
// it instead, a record more than the monitor's gap after the one before it
// on its wire starts more than the gap after that one, and a comment in the
// dump says by how much. A start bit due in the dump's first microsecond
// falls at 1 us, after the idle line of time 0, so that a reader sees its
// edge. The dump ends with idle time after the last byte.
//
// Reading: the signals are found by name (rx and tx unless told), the time
// scale taken from the file, and each wire read as a UART that samples 16
// times a bit at the given baud rate; a byte's time is the end of its stop
// bit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "monitor/line_stats.h"
#include "monitor/trace_file.h"

namespace analysers {

struct VcdWriteReport {
    std::size_t bytes = 0;
    std::size_t shifted = 0;       // bytes laid later than their time
    monitor::Micros mostShift = 0; // the largest such shift
};

// The latest record time a dump is written for: its bytes are laid out in
// nanoseconds counted in 64 bits, which hold some 292 years; this leaves
// room for bytes laid later than their time.
inline constexpr monitor::Micros MaxVcdTime = 9'000'000'000'000'000;

// The first of the lines later than MaxVcdTime, or lines.Size() when none is.
std::size_t FirstPastVcd(const monitor::TraceFileLines& lines);

// The clock of each wire's sender, as a share fast (0.03: 3 %; negative:
// slow): its bits are laid 1 / (1 + error) of a bit long (monitor/uart_bits.h).
// A trace does not know its senders' clocks; who converts it may say them.
struct VcdSenderClocks {
    double rx = 0;
    double tx = 0;
};

// Writes the trace's records; false when the file could not be written, or
// (having written nothing) when a record is later than MaxVcdTime.
bool WriteVcd(std::FILE* out, const monitor::TraceFileLines& lines, int baud, const std::string& version,
              VcdWriteReport& report, const VcdSenderClocks& clocks = {});

struct VcdReadOptions {
    std::string rx = "rx"; // a signal's name, or "none" for no such wire
    std::string tx = "tx";
    int baud = monitor::LineBaud;
};

struct VcdReadReport {
    std::size_t bytes = 0;
    std::size_t framingErrors = 0; // bytes whose stop bit was found low
    std::size_t breaks = 0;        // zero bytes with the line low for longer than a byte
};

// The most of a dump that is read, as much as a trace may hold, and the
// longest word in it (a dump's words are short: an endless one is no VCD).
inline constexpr std::size_t MaxVcdBytes = monitor::MaxTraceBytes;
inline constexpr std::size_t MaxVcdWordBytes = std::size_t{64} << 10;

// One byte read off a wire, with its wire mark (a framing error, a break).
using VcdByteSink = std::function<void(monitor::Direction, monitor::Micros, std::uint8_t, monitor::WireMark)>;

// Reads the dump from in and hands each byte to sink, in time order. False,
// with error ("no signal named 'rx' (the dump has D0, D1)", "bad time scale
// '3 us'", "a word longer than 64 KB: not a VCD file"), when it cannot;
// reading stops after MaxVcdBytes.
bool ReadVcd(std::FILE* in, const VcdReadOptions& options, const VcdByteSink& sink, VcdReadReport& report,
             std::string& error);

} // namespace analysers
