// The setup pages behind the main menu.
#pragma once

namespace zeph {

void DisplaySetupPage();
void ContrastPage();
void HorizonSetupPage();
void BumpFactorPage();
void SlewFactorPage();
void TurnBankSourcePage();
void CompassSetupPage();
void DevCalConfirmPage();
void DevCalTurnPage();
void SensorDataPage();
void ClearDevCalPage();
void AlignmentPage();

} // namespace zeph
