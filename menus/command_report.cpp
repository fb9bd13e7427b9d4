// The step every page that sends a setup command shares: the exchange, then
// the message that reports it.
#include "core/state.h"
#include "link/commands.h"
#include "menus/menu.h"

namespace zeph {

u8 CommandAndReport(u8 kind, u8 a, u8 b, u8& flag, PageRoutine back) {
    // The page's event stays in PendingEvent while the exchange waits, so the
    // keys pressed meanwhile are not stored and do nothing afterwards.
    const u8 answered = CommandHandshake(kind, a, b, flag);
    ReturnPage = back;
    CurrentPage = answered == 1 ? DonePage : CommsErrorPage;
    return answered;
}

} // namespace zeph
