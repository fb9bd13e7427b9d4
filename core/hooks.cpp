#include "core/hooks.h"

namespace zeph {

void ApplyContrast() {}
void BacklightOn() {}
void BacklightOff() {}
void SplashDoneHook() {}
void MenuExitHook() {}

} // namespace zeph
