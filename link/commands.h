// The meaning of frame bodies: the twenty command kinds sent to the sensors
// (link/commands.cpp), the four messages taken from them (link/messages.cpp)
// and the command exchange (link/handshake.cpp).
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

#include "base/types.h"

namespace zeph {

inline constexpr u8 CompassCommand = 52;
inline constexpr u8 AttitudeCommand = 53;

enum : u8 {
    MsgAck = 10,
    MsgCompassHeading = 50,
    MsgCompassRaw = 51,
    MsgAttitude = 55,
};

// The command kinds of SendCommand, by the numbers of the protocol. The
// compass sensor takes 0..11, 18 and 19; the attitude sensor 12..17.
enum CommandKind : u8 {
    CmdClearDevCal = 0,
    CmdStartDevCal = 1,
    CmdEndDevCalByDoneKey = 2,
    CmdEndDevCalByPush = 3,
    CmdCompassKind4 = 4, // sent by no page
    CmdCompassKind5 = 5, // sent by no page; takes a and b
    CmdTiltComp = 6,     // a: the mode; sent once, never answered
    CmdAlignNorth = 7,
    CmdAlignSouth = 8,
    CmdAlignEast = 9,
    CmdAlignWest = 10,
    CmdClearAlignment = 11,
    CmdBumpFactor = 12,     // a, b: the value's low and high byte
    CmdSlewFactor = 13,     // a, b: as for the bump factor
    CmdAttitudeKind14 = 14, // sent by no page; the same bytes as CmdRangeReset
    CmdAttitudeKind15 = 15, // sent by no page; takes a
    CmdRangeReset = 16,
    CmdTurnBankSource = 17, // a: 0 bank, 4 gyro (sent twice)
    CmdStartInFlightCal = 18,
    CmdStopInFlightCal = 19,
};
inline constexpr u8 CommandKinds = 20;

// How many times an exchange sends its command, and how many ticks it waits.
inline constexpr u8 HandshakeSends = 10;
inline constexpr u8 HandshakeTicks = 20;
// The main display page's range reset sends and waits for fewer ticks.
inline constexpr u8 RangeResetSends = 10;
inline constexpr u8 RangeResetTicks = 10;

// commands.cpp

// Fills the transmit packet for a command kind (0..19) and sends it.
// Arguments a kind does not use are ignored; an unknown kind sends nothing.
void SendCommand(u8 kind, u8 a, u8 b);

// messages.cpp

// Decodes the frame in RxLength, RxMessageId and RxPayload.
void HandleMessage();

// The 16-bit sign conversion of the sensors: above 32767, 65535 is taken off.
i32 SensorSigned16(i32 value);
// The 8-bit one for slip: above 127, 255 is taken off.
i32 SensorSigned8(i32 value);

// handshake.cpp

// One command exchange: clears `flag`, then sends the command once per
// timer tick while fewer than `sends` ticks have passed, pumping events
// until the flag is set or `ticks` ticks have passed. Returns the flag:
// 1 answered, 0 timed out (or the window is closing, which ends it at once).
u8 CommandExchange(u8 kind, u8 a, u8 b, u8& flag, u8 sends, u8 ticks);

// The exchange of the setup pages: HandshakeSends sends, HandshakeTicks
// ticks.
u8 CommandHandshake(u8 kind, u8 a, u8 b, u8& flag);

} // namespace zeph
