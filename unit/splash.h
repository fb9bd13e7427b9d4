// The power-on splash: the maker's name slides in from the right, the
// product name from the left, for 80 frames.
#pragma once

namespace zeph {

inline constexpr int SplashFrames = 80;

void SplashScreen();

} // namespace zeph
