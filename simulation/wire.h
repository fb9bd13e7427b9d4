// The sensors' side of the line: frames built for the display, and a
// receiver that picks command frames out of what the display sends.
//
// Written apart from the unit's own framing (link/framing.h) on purpose, as
// the message bodies in sensor_pair.cpp are written apart from the unit's
// message table (link/message_forms.h): the tests hold the unit's receiver
// and reader against this side, so a fault in one is not copied into both.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace sensors {

using Bytes = std::vector<std::uint8_t>;

// 0x82, address, length, body, checksum, 0x83.
Bytes BuildFrame(std::uint8_t address, const Bytes& body);

struct ReceivedFrame {
    std::uint8_t address;
    Bytes body;
};

struct ReceiverCounts {
    unsigned long good = 0; // checked frames, any address
    unsigned long bad = 0;  // bad address, zero length or wrong checksum
};

// Takes the display's byte stream apart. The display's claim byte 229 that
// precedes each of its transmissions is skipped; a frame whose end byte is
// missing waits for it, as the display's own receiver does.
class FrameReceiver {
  public:
    std::optional<ReceivedFrame> Take(std::uint8_t c);
    const ReceiverCounts& Counts() const { return counts_; }

  private:
    enum class State { Start, Address, Length, Body, Checksum, End };
    State state_ = State::Start;
    std::uint8_t address_ = 0;
    std::uint8_t remaining_ = 0;
    std::uint8_t checksum_ = 0;
    Bytes body_;
    ReceiverCounts counts_;
};

// The sensors' signed forms: the display takes 65535 (or 255) off values
// above 32767 (or 127), so a negative value v travels as 65535 + v.
std::uint16_t Signed16(long v);
std::uint8_t Signed8(long v);

} // namespace sensors
