// Main display mode 2: the turn needle and the slip band.
#pragma once

namespace zeph {

void TurnBankDisplay();

} // namespace zeph
