// The meaning of frame bodies: the twenty command kinds sent to the sensors,
// the four messages taken from them, and the command exchange.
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

void SendCommand(u8 kind, u8 a, u8 b);
void HandleMessage();
// Sends the command once per timer tick, at most 10 times, and waits up to
// 20 ticks for the flag. Returns the flag: 1 answered, 0 timed out.
u8 CommandHandshake(u8 kind, u8 a, u8 b, u8& flag);

} // namespace zeph
