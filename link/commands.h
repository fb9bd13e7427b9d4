// The meaning of frame bodies: the twenty command kinds sent to the sensors,
// the four messages taken from them, and the command exchange.
//
// Received values are stored exactly as the sensors send them, so a wild
// sensor gives wild values: drawing code that uses one as an angle or a
// table index must bring it into range where it uses it. What each can hold:
//   Heading   -99..65634 (a 16-bit heading, plus Variation, one 360 taken off)
//   Bank      -32767..32767, or 0..6553 in sub-format 5
//   Pitch     as Bank, minus PitchTrim
//   Slip      -127..127 (received), TurnRate -32767..32767
//   GForceRaw and the Cal values 0..65535
//   TiltComp  any byte value
#pragma once

#include "core/types.h"

namespace zeph {

inline constexpr u8 CompassCommand = 52;
inline constexpr u8 AttitudeCommand = 53;

enum : u8 {
    MsgAck = 10,
    MsgCompassHeading = 50,
    MsgCompassRaw = 51,
    MsgAttitude = 55,
};

inline constexpr u8 CommandKinds = 20;

// How many times an exchange sends its command, and how many ticks it waits.
inline constexpr u8 HandshakeSends = 10;
inline constexpr u8 HandshakeTicks = 20;

// Fills the transmit packet for a command kind (0..19) and sends it.
// Arguments a kind does not use are ignored; an unknown kind sends nothing.
void SendCommand(u8 kind, u8 a, u8 b);

// Decodes the frame in RxLength, RxMessageId and RxPayload.
void HandleMessage();

// The 16-bit sign conversion of the sensors: above 32767, 65535 is taken off.
i32 SensorSigned16(i32 value);
// The 8-bit one for slip: above 127, 255 is taken off.
i32 SensorSigned8(i32 value);

// Sends the command once per timer tick, at most 10 times, and waits up to
// 20 ticks for the flag. Returns the flag: 1 answered, 0 timed out (or the
// window is closing).
u8 CommandHandshake(u8 kind, u8 a, u8 b, u8& flag);

} // namespace zeph
