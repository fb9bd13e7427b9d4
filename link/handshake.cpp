// One command exchange: send once per timer tick until the answer's flag is
// set or the time is up, pumping events so that ticks and bytes arrive.
#include "core/host.h"
#include "core/state.h"
#include "link/commands.h"

namespace zeph {

u8 CommandExchange(u8 kind, u8 a, u8 b, u8& flag, u8 sends, u8 ticks) {
    flag = 0;
    CommandTicks = 0;
    LastSendTick = 100;
    while (flag == 0 && CommandTicks < ticks) {
        // A closing window ends the exchange at once, unanswered.
        if (CloseRequested != 0) return flag;
        if (CommandTicks != LastSendTick && CommandTicks < sends) {
            SendCommand(kind, a, b);
            LastSendTick = CommandTicks;
        }
        PumpMessages(WaitExchange);
    }
    return flag;
}

u8 CommandHandshake(u8 kind, u8 a, u8 b, u8& flag) {
    return CommandExchange(kind, a, b, flag, HandshakeSends, HandshakeTicks);
}

} // namespace zeph
