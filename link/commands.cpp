// Provisional: the command kinds and messages arrive with the sensor link.
#include "link/commands.h"

namespace zeph {

void SendCommand(u8, u8, u8) {}
void HandleMessage() {}
u8 CommandHandshake(u8, u8, u8, u8& flag) {
    flag = 0;
    return flag;
}

} // namespace zeph
