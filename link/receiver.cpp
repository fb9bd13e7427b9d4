// The frame receiver: one state machine, fed byte by byte, that checks each
// frame and hands those for this unit to HandleMessage.
#include "core/state.h"
#include "link/commands.h"
#include "link/framing.h"

namespace zeph {

namespace {

void TakeBodyByte(u8 c) {
    RxChecksum ^= c;
    RxRemaining -= 1;
    if (RxRemaining == 0) RxState = RxWaitChecksum;
}

// A body with more payload than RxPayload holds is read to its end so that
// its bytes are not mistaken for a new frame, but nothing is stored past
// the buffer and the frame is dropped at its checksum.
bool Oversize() {
    return RxLength > RxPayloadSize + 1;
}

bool ForThisUnit() {
    return RxAddress == DisplayAddress || RxAddress == BroadcastAddress;
}

} // namespace

void ReceiveByte(u8 c) {
    switch (RxState) {
    case RxWaitStart:
        if (c == DisplayAddress) {
            // Our own claim byte heard back: the byte after it is dropped.
            RxState = RxSkipNext;
            return;
        }
        RxChecksum = ChecksumSeed;
        RxIndex = 0;
        if (c == FrameStart) RxState = RxWaitAddress;
        return;
    case RxWaitAddress:
        RxAddress = c;
        RxChecksum ^= c;
        RxState = c >= LowestAddress ? RxWaitLength : RxWaitStart;
        return;
    case RxWaitLength:
        RxLength = c;
        RxChecksum ^= c;
        RxRemaining = c;
        RxState = c > 0 ? RxWaitId : RxWaitStart;
        return;
    case RxWaitId:
        RxMessageId = c;
        RxState = RxWaitPayload;
        TakeBodyByte(c);
        return;
    case RxWaitPayload:
        if (RxIndex < RxPayloadSize) {
            RxPayload[RxIndex] = c;
            RxIndex += 1;
        }
        TakeBodyByte(c);
        return;
    case RxWaitChecksum: RxState = (c == RxChecksum && !Oversize()) ? RxWaitEnd : RxWaitStart; return;
    case RxWaitEnd:
        // Anything but the end byte is ignored: the frame waits for it.
        if (c != FrameEnd) return;
        RxState = RxWaitStart;
        if (ForThisUnit()) HandleMessage();
        return;
    case RxSkipNext: RxState = RxWaitStart; return;
    default:
        // Not a state of the receiver (only a host poking RxState gets here).
        RxState = RxWaitStart;
        return;
    }
}

void ReceiveBytes(const u8* bytes, u32 count) {
    for (u32 i = 0; i < count; ++i)
        ReceiveByte(bytes[i]);
}

} // namespace zeph
