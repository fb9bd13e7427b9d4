// The bit timing of the 8N1 line, one model for whatever lays bits on a
// wire (the wire's faults, the VCD writer) and whatever reads them off one
// (the wire's faults, the VCD reader). A byte is ten bits: a start bit (0)
// low, eight data bits (1..8) from the lowest, a stop bit (9) high. A sender
// whose clock is `error` fast (0.03: 3 %) lays each bit 1 / (1 + error) of a
// true bit long. The receiving UART samples the line 16 times a bit: it
// takes a byte's start at the first sample low after one high, checks the
// start bit at its middle and reads each bit at its middle from there.
#pragma once

#include <cstdint>

#include "monitor/line_stats.h"
#include "monitor/record.h"

namespace monitor {

inline constexpr int SamplesPerBit = 16;
inline constexpr int StopBit = 9;

// The level bit k of byte b is sent at: with a framing error its stop bit
// is low, and a break is low throughout.
constexpr int SentLevel(std::uint8_t b, int k, WireMark mark = WireMark::None) {
    if (mark == WireMark::Break || k == 0) return 0;
    if (k == StopBit) return mark == WireMark::FramingError ? 0 : 1;
    return (b >> (k - 1)) & 1;
}

// Where bit k of a byte begins, in true bit times after the byte's start
// edge, for a sender whose clock is `error` fast.
constexpr double SentBitStart(int k, double error = 0) {
    return k / (1 + error);
}

// Where the UART reads bit k of a byte whose start it found at `start`
// (both in bit times).
constexpr double ReadAt(double start, int k) {
    return start + k + 0.5;
}

} // namespace monitor
