// Provisional: logs what would be sent; the receiver and the packet sender
// arrive with the sensor link.
#include "link/framing.h"

#include <cstdio>

#include "core/host.h"

namespace zeph {

u8 TxAddress;
u8 TxLength;
u8 TxBody[TxBodySize];
u8 RxAddress;
u8 RxLength;
u8 RxRemaining;
u8 RxChecksum;
u8 RxMessageId;
u8 RxPayload[RxPayloadSize];
u8 RxIndex;

void SendByte(u8 b) {
    char line[8];
    std::snprintf(line, sizeof line, "0x%02X", b);
    Host->AppendLog(line);
    if (Host->PortConnected()) Host->WriteByte(b);
}

void ShortDelay() {}
void SendPacket() {}
void ReceiveByte(u8) {}
void ReceiveBytes(const u8* bytes, u32 count) {
    for (u32 i = 0; i < count; ++i) ReceiveByte(bytes[i]);
}

} // namespace zeph
