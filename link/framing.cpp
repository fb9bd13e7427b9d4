// Sending frames: the byte log, the claim byte and the checksum.
#include "link/framing.h"

#include <cstdio>

#include "core/host.h"
#include "core/state.h"

namespace zeph {

namespace {

// The receiver advances only while the host processes its events, so a
// frame caught half-received would keep it busy for good if we just spun.
// Pump events until it is idle; a frame whose rest never comes is given up
// after RxIdleWaitTicks, and the receiver looks for a new start byte.
// Returns false when the window is closing: nothing is sent then.
bool WaitForIdleReceiver() {
    const u8 start = CommandTicks;
    while (RxState != RxWaitStart) {
        if (CloseRequested != 0) return false;
        if (static_cast<u8>(CommandTicks - start) >= RxIdleWaitTicks) {
            RxState = RxWaitStart;
            break;
        }
        PumpMessages(WaitReceiver);
    }
    return CloseRequested == 0;
}

} // namespace

void SendByte(u8 b) {
    char line[8];
    std::snprintf(line, sizeof line, "0x%02X", b);
    Host->AppendLog(line);
    if (Host->PortConnected()) Host->WriteByte(b);
}

void ShortDelay() {
    // The volatile counter keeps the count from being optimised away.
    volatile u32 count = 0;
    while (count < 900)
        count = count + 1;
}

u8 FrameChecksum(u8 address, u8 length, const u8* body) {
    u8 sum = static_cast<u8>(ChecksumSeed ^ address ^ length);
    for (u32 i = 0; i < length; ++i)
        sum ^= body[i];
    return sum;
}

u32 BuildFrame(u8 address, const u8* body, u8 length, u8* out) {
    u32 n = 0;
    out[n++] = FrameStart;
    out[n++] = address;
    out[n++] = length;
    for (u32 i = 0; i < length; ++i)
        out[n++] = body[i];
    out[n++] = FrameChecksum(address, length, body);
    out[n++] = FrameEnd;
    return n;
}

void SendPacket() {
    if (!WaitForIdleReceiver()) return;
    const u8 length = TxLength <= TxBodySize ? TxLength : static_cast<u8>(TxBodySize);
    u8 frame[TxBodySize + FrameOverhead];
    const u32 count = BuildFrame(TxAddress, TxBody, length, frame);
    SendByte(DisplayAddress);
    ShortDelay();
    for (u32 i = 0; i < count; ++i)
        SendByte(frame[i]);
    ShortDelay();
}

} // namespace zeph
