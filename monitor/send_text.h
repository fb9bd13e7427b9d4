// What a user types to put bytes of their own on the line, as the monitor's
// send field and the simulator's console both take it:
//
//   82 E5 05 32 2C 01 02 6E 83   the bytes as given (send 82 E5 ... too)
//   frame ADDR B ...             a frame for ADDR with body B ...: the start
//                                byte, the length, the checksum and the end
//                                byte are added
//   badframe ADDR B ...          the same with its checksum spoilt
//   burst N FORM                 N copies of one of those, back to back
//
// Bytes are hex, two digits each, with or without spaces between ("E5 0A"
// or "E50A"), in either case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "monitor/record.h"

namespace monitor {

// The most copies a burst sends, and the most bytes one line sends.
inline constexpr int MaxBurst = 1000;
inline constexpr std::size_t MaxSendBytes = 65536;

// Hex bytes with or without spaces; false with the reason for anything else
// ("'8G' is not hex bytes (two hex digits each)"). Empty text gives no bytes.
bool ParseHexText(std::string_view text, Bytes& bytes, std::string& error);

// The frame on the line for address and body; spoilt flips every bit of
// its checksum, so that a receiver rejects it.
Bytes FrameBytes(std::uint8_t address, const Bytes& body, bool spoilt);

// The bytes a send line stands for; false with the reason (one line, saying
// what is allowed) for a bad line. A blank line is an error too: nothing to
// send.
bool ParseSendText(std::string_view text, Bytes& bytes, std::string& error);

} // namespace monitor
