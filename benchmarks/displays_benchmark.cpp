// One whole frame of each flight display, as the run loop draws it: clear
// the frame buffer, then the main display page. At ten frames a second the
// unit has 100 ms for each; a frame should take well under 50 microseconds.
#include <benchmark/benchmark.h>

#include "hosting/display_frames.h"
#include "lcd/framebuffer.h"
#include "menus/main_display_page.h"

namespace {

using namespace zeph;

void Frame(benchmark::State& state, const DisplayFrame& frame) {
    SetUpDisplayFrame(frame);
    for (auto _ : state) {
        LcdClear();
        MainDisplayPage();
        benchmark::DoNotOptimize(FrameBuffer);
        benchmark::ClobberMemory();
    }
}

// The web page's bench.html times the same frames.
const bool Registered = [] {
    for (const DisplayFrame& f : DisplayFrames)
        benchmark::RegisterBenchmark(f.name, Frame, f);
    return true;
}();

} // namespace
