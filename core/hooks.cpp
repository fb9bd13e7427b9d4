/*
 * Empty display hooks and a choice between two: any Backlight value but 1 means off.
 */
#include "core/hooks.h"

#include "core/state.h"

namespace zeph {

void ApplyContrast() {}
void BacklightOn() {}
void BacklightOff() {}
void SplashDoneHook() {}
void MenuExitHook() {}

void SwitchBacklight() {
    if (Backlight == 1) {
        BacklightOn();
    } else {
        BacklightOff();
    }
}

} // namespace zeph
