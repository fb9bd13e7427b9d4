/*
 * Plays the splash: the maker's name slides in from the right, then the product name from the
 * left. Each frame is presented and its events processed before the next. A close or restart
 * request cuts it short; OFF is not looked at.
 */
#include "unit/splash.h"

#include "base/types.h"
#include "core/host.h"
#include "core/state.h"
#include "lcd/framebuffer.h"
#include "lcd/text.h"
#include "unit/run_loop.h"

namespace zeph {

namespace {
constexpr const char* MakerName = "VELTHARIONIX";
constexpr const char* ProductName = "ZEPH";
constexpr const char* WebAddress = "WWW.VELTHARIONIX.EU";
constexpr const char* Version = "1.13";
} // namespace

void SplashScreen() {
    i8 framesLeft = SplashFrames;
    i8 makerX = 114;
    i8 productX = -20;
    do {
        LcdClear();
        DrawText(static_cast<u8>(makerX), 5, MakerName, 1, PixelSet, 0);
        // From 114 down to 10 takes 52 frames.
        if (makerX > 10) makerX = static_cast<i8>(makerX - 2);
        DrawTextCentered(static_cast<u8>(productX), 28, ProductName, 1, PixelSet, 0);
        // Starts in frame 14, when makerX reaches 86, and stops at 58 after 39 steps.
        if (makerX < 88 && productX < 57) productX = static_cast<i8>(productX + 2);
        DrawSmallTextCentered(57, 56, WebAddress, 100);
        DrawSmallText(85, 40, Version, 100);
        Host->PresentFrame();
        PumpMessages(WaitSplash);
        framesLeft = static_cast<i8>(framesLeft - 1);
    } while (framesLeft != 0 && CloseRequested == 0 && PowerOnRestartRequested == 0);
}

} // namespace zeph
