// One whole frame of each flight display, as the run loop draws it: clear
// the frame buffer, then the main display page. At ten frames a second the
// unit has 100 ms for each; a frame should take well under 50 microseconds.
#include <benchmark/benchmark.h>

#include "core/state.h"
#include "displays/main_display_page.h"
#include "lcd/framebuffer.h"

namespace {

using namespace zeph;

// Power-on settings, both sensors present, a banked and pitched attitude
// and a heading between labels, so that every part of a display draws.
void Setup(u8 display, u8 style) {
    ResetAllState();
    ResetSettings();
    AttitudeValid = 1;
    CompassValid = 1;
    TiltComp = 1;
    MainDisplay = display;
    CompassStyle = style;
    NumericShown = 1;
    Bank = 23;
    Pitch = -7;
    Slip = 12;
    TurnRate = 9;
    GForceRaw = 300;
    Heading = 137;
}

void Frame(benchmark::State& state, u8 display, u8 style, u8 from, u8 bug) {
    Setup(display, style);
    FromModeActive = from;
    HeadingBugOn = bug;
    HeadingBug = 101;
    for (auto _ : state) {
        LcdClear();
        MainDisplayPage();
        benchmark::DoNotOptimize(FrameBuffer);
        benchmark::ClobberMemory();
    }
}

void BM_Attitude(benchmark::State& s) {
    Frame(s, 0, 2, 0, 0);
}
void BM_CompassNumeric(benchmark::State& s) {
    Frame(s, 1, 0, 0, 0);
}
void BM_CompassMixed(benchmark::State& s) {
    Frame(s, 1, 1, 0, 0);
}
void BM_CompassCard1(benchmark::State& s) {
    Frame(s, 1, 2, 0, 0);
}
void BM_CompassCard2(benchmark::State& s) {
    Frame(s, 1, 3, 0, 0);
}
void BM_CompassRose(benchmark::State& s) {
    Frame(s, 1, 4, 0, 0);
}
void BM_CompassFrom(benchmark::State& s) {
    Frame(s, 1, 2, 1, 1);
}
void BM_CompassCard1WithBug(benchmark::State& s) {
    Frame(s, 1, 2, 0, 1);
}
void BM_TurnBank(benchmark::State& s) {
    Frame(s, 2, 2, 0, 0);
}

} // namespace

BENCHMARK(BM_Attitude);
BENCHMARK(BM_CompassNumeric);
BENCHMARK(BM_CompassMixed);
BENCHMARK(BM_CompassCard1);
BENCHMARK(BM_CompassCard2);
BENCHMARK(BM_CompassRose);
BENCHMARK(BM_CompassFrom);
BENCHMARK(BM_CompassCard1WithBug);
BENCHMARK(BM_TurnBank);
