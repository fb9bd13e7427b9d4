// Calls that would drive the unit's display hardware. On the desktop they
// have no effect; they are kept so that their call points stay visible.
#pragma once

namespace zeph {

void ApplyContrast();
void BacklightOn();
void BacklightOff();
void SplashDoneHook();
void MenuExitHook();

// BacklightOn or BacklightOff, as the Backlight setting says (1: on).
void SwitchBacklight();

} // namespace zeph
