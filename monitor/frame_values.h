// The numbers a frame towards the display carries, as the display reads
// them: an attitude message's bank, pitch, slip, G, heading and turn rate, a
// compass message's heading. The meaning's words and the plots' points are
// both made of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "monitor/record.h"

namespace monitor {

// A frame's payload (the body bytes after the id); bytes past its end read 0.
struct Payload {
    const std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
    long Byte(std::size_t i) const { return i < length ? bytes[i] : 0; }
    long Field16(std::size_t i) const { return Byte(i) | (Byte(i + 1) << 8); }
};
Payload PayloadOf(const Record& r);

struct AttitudeValues {
    long bank = 0;  // degrees
    long pitch = 0; // degrees, before the display's pitch trim
    long slip = 0;
    double g = 0;     // in g, negative with the negative G flag
    long heading = 0; // degrees
    bool hasTurnRate = false;
    long turnRate = 0;
    std::uint8_t flags = 0; // the status byte as it came
};

// The values of a full attitude frame (Kind::Attitude16 or Attitude18), in
// whatever sub-format it came; false for any other kind.
bool ReadAttitude(const Record& r, AttitudeValues& values);
// The heading of a compass heading frame (Kind::Heading or HeadingTilt).
bool ReadHeading(const Record& r, long& heading);

} // namespace monitor
