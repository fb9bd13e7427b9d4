// The layout of the messages the sensors send: the body lengths (id
// included) that tell one form of a message from another, the sub-formats of
// the attitude message, and where each field stands in the payload (the body
// bytes after the id; a 16-bit field is low byte first). HandleMessage reads
// frames with it; the link monitor names and explains them with it.
#pragma once

#include "base/types.h"
#include "link/commands.h"

namespace zeph {

// One form of a message: its id and the body length that selects it.
struct MessageForm {
    u8 id;
    u8 length;
};

// Compass heading. A shorter body carries no heading and is ignored; a
// longer one is read as the form with the tilt mode.
inline constexpr MessageForm HeadingForm{MsgCompassHeading, 3};
inline constexpr MessageForm HeadingTiltForm{MsgCompassHeading, 4};
struct HeadingFields {
    static constexpr u8 Heading = 0; // 16 bits, degrees
    static constexpr u8 TiltMode = 2;
};

// Raw magnetometer data. A shorter body is ignored; any length but that of
// the Z form is read as the form without Z.
inline constexpr MessageForm RawForm{MsgCompassRaw, 13};
inline constexpr MessageForm RawZForm{MsgCompassRaw, 19};
struct RawFields { // each 16 bits
    static constexpr u8 EwMax = 0;
    static constexpr u8 EwMin = 2;
    static constexpr u8 NsMax = 4;
    static constexpr u8 NsMin = 6;
    static constexpr u8 Ew = 8;
    static constexpr u8 Ns = 10;
    static constexpr u8 ZMax = 12; // the Z form only
    static constexpr u8 ZMin = 14;
    static constexpr u8 Z = 16;
};

// Attitude data: the short form, and the two full forms, the longer with the
// turn rate. Other lengths are not decoded.
inline constexpr MessageForm ShortAttitudeForm{MsgAttitude, 7};
inline constexpr MessageForm AttitudeForm{MsgAttitude, 16};
inline constexpr MessageForm AttitudeTurnForm{MsgAttitude, 18};
struct ShortAttitudeFields { // each 16 bits, read without sign conversion
    static constexpr u8 Bank = 0;
    static constexpr u8 Pitch = 2;
};
struct AttitudeFields {
    static constexpr u8 SubFormat = 0;
    static constexpr u8 Bank = 1;  // 16 bits
    static constexpr u8 Pitch = 3; // 16 bits; 5 and 6 are not used
    static constexpr u8 Slip = 7;
    static constexpr u8 GForce = 8; // 16 bits, 1/256 g
    static constexpr u8 Status = 10;
    static constexpr u8 Heading = 11;  // 16 bits; 13 and 14 are not used
    static constexpr u8 TurnRate = 15; // 16 bits, the turn rate form only
};
// Bits of the status byte (AttitudeFlags holds it as it came).
inline constexpr u8 AttitudeRangeExceeded = 2;
inline constexpr u8 AttitudeNegativeG = 16;
// The full forms are decoded in these sub-formats only; in the tenths one,
// bank, pitch and heading are in tenths of a degree.
inline constexpr u8 TenthsSubFormat = 5;
constexpr bool DecodedSubFormat(u8 subFormat) {
    return subFormat == 0 || subFormat == 4 || subFormat == TenthsSubFormat;
}

// Every field lies inside the body of the form that carries it.
static_assert(HeadingForm.length == 1 + HeadingFields::Heading + 2);
static_assert(HeadingTiltForm.length == 1 + HeadingFields::TiltMode + 1);
static_assert(RawForm.length == 1 + RawFields::Ns + 2);
static_assert(RawZForm.length == 1 + RawFields::Z + 2);
static_assert(ShortAttitudeForm.length >= 1 + ShortAttitudeFields::Pitch + 2);
static_assert(AttitudeForm.length >= 1 + AttitudeFields::Heading + 2);
static_assert(AttitudeTurnForm.length == 1 + AttitudeFields::TurnRate + 2);

} // namespace zeph
