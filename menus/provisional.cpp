// Provisional: the menus are still to come. Every page goes straight back
// to the main display.
#include "core/state.h"
#include "displays/main_display_page.h"
#include "menus/menu.h"
#include "menus/pages.h"

namespace zeph {

const char OnOffNames[2][4] = {"OFF", "ON"};

void DrawTitle(const char*) {}
void DrawItem(u8, u8, const char*, bool) {}
void DrawSettingRow(u8, const char*, const char*) {}
void DrawScrollBar(u8, u8) {}

namespace {
void BackToMain() {
    PendingEvent = EvNone;
    CurrentPage = MainDisplayPage;
}
} // namespace

void MainMenuPage() { BackToMain(); }
void DonePage() { BackToMain(); }
void CommsErrorPage() { BackToMain(); }
void DisplaySetupPage() { BackToMain(); }
void ContrastPage() { BackToMain(); }
void HorizonSetupPage() { BackToMain(); }
void BumpFactorPage() { BackToMain(); }
void SlewFactorPage() { BackToMain(); }
void TurnBankSourcePage() { BackToMain(); }
void CompassSetupPage() { BackToMain(); }
void DevCalConfirmPage() { BackToMain(); }
void DevCalTurnPage() { BackToMain(); }
void SensorDataPage() { BackToMain(); }
void ClearDevCalPage() { BackToMain(); }
void AlignmentPage() { BackToMain(); }

} // namespace zeph
