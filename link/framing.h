// Frames on the sensor line: 0x82, address, length, body, checksum, 0x83.
// Every transmission of this unit is preceded by its claim byte 229.
// Sending is in framing.cpp, receiving in receiver.cpp.
#pragma once

#include "base/types.h"

namespace zeph {

inline constexpr u8 FrameStart = 0x82;
inline constexpr u8 FrameEnd = 0x83;
inline constexpr u8 ChecksumSeed = 0xA5;
inline constexpr u8 CompassAddress = 228;
inline constexpr u8 DisplayAddress = 229;
inline constexpr u8 AttitudeAddress = 230;
inline constexpr u8 BroadcastAddress = 255;
// Addresses below this are no unit's: such a frame is dropped at once.
inline constexpr u8 LowestAddress = 224;

inline constexpr u32 TxBodySize = 10;
inline constexpr u32 RxPayloadSize = 50;

// How long SendPacket waits for a frame being received to finish before it
// gives up on it, in 100 ms timer ticks. The longest frame (255 body bytes)
// takes about 135 ms at 19200 baud.
inline constexpr u8 RxIdleWaitTicks = 3;

// Receiver states held in RxState.
enum : u8 {
    RxWaitStart = 0,
    RxWaitAddress = 1,
    RxWaitLength = 2,
    RxWaitId = 3,
    RxWaitPayload = 4,
    RxWaitChecksum = 5,
    RxWaitEnd = 6,
    RxSkipNext = 128,
};

// The packet to send, filled by SendCommand, and below it the frame being
// received; all defined with the rest of the state in core/state_list.inc.
extern u8 TxAddress;
extern u8 TxLength;
extern u8 TxBody[TxBodySize];

// The frame being received.
extern u8 RxAddress;
extern u8 RxLength;
extern u8 RxRemaining;
extern u8 RxChecksum;
extern u8 RxMessageId;
extern u8 RxPayload[RxPayloadSize];
extern u8 RxIndex;

// Logs the byte as "0xHH" and writes it to the port while it is connected.
void SendByte(u8 b);
// A short busy pause around a transmission; processes no events.
void ShortDelay();
// Sends TxAddress/TxLength/TxBody behind the claim byte, once the receiver
// is idle (see framing.cpp for how long it waits).
void SendPacket();

// The checksum of a frame: the seed XOR the address, the length and every
// body byte.
u8 FrameChecksum(u8 address, u8 length, const u8* body);

// Bytes of a frame around its body: start, address, length, checksum, end.
inline constexpr u32 FrameOverhead = 5;
// The whole frame of `length` body bytes, written to `out` (room for
// length + FrameOverhead bytes); returns how many bytes it wrote. SendPacket
// and the bench's scripts frame with it. The simulated sensors build their
// frames on their own (simulation/wire.cpp), on purpose: the tests hold this
// unit's receiver against them.
u32 BuildFrame(u8 address, const u8* body, u8 length, u8* out);

// One received byte through the frame receiver.
void ReceiveByte(u8 c);
// Bytes of one receive event of the port, in order (the receive event
// ComPort1RxChar: the host reads the port and hands the bytes here).
void ReceiveBytes(const u8* bytes, u32 count);

} // namespace zeph
