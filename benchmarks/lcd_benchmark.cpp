// Speed of the LCD primitives and of one whole splash frame.
#include <benchmark/benchmark.h>

#include "lcd/framebuffer.h"
#include "lcd/shapes.h"
#include "lcd/text.h"

namespace zeph {
namespace {

void BM_LineDiagonal(benchmark::State& state) {
    for (auto _ : state) {
        LcdLine(0, 0, 113, 63, PixelToggle);
        benchmark::DoNotOptimize(FrameBuffer);
    }
}
BENCHMARK(BM_LineDiagonal);

void BM_Circle(benchmark::State& state) {
    for (auto _ : state) {
        LcdCircle(56, 31, 28, PixelToggle);
        benchmark::DoNotOptimize(FrameBuffer);
    }
}
BENCHMARK(BM_Circle);

void BM_FillBoxFullScreen(benchmark::State& state) {
    for (auto _ : state) {
        LcdFillBox(0, 0, 114, 63, PixelToggle);
        benchmark::DoNotOptimize(FrameBuffer);
    }
}
BENCHMARK(BM_FillBoxFullScreen);

void BM_TallText12(benchmark::State& state) {
    for (auto _ : state) {
        DrawText(10, 5, "VELTHARIONIX", 1, PixelToggle, 0);
        benchmark::DoNotOptimize(FrameBuffer);
    }
}
BENCHMARK(BM_TallText12);

void BM_Icon(benchmark::State& state) {
    for (auto _ : state) {
        DrawIcon(5);
        benchmark::DoNotOptimize(FrameBuffer);
    }
}
BENCHMARK(BM_Icon);

// The drawing of the splash's last frame: clear, both names, web address,
// version.
void BM_SplashFrame(benchmark::State& state) {
    for (auto _ : state) {
        LcdClear();
        DrawText(10, 5, "VELTHARIONIX", 1, PixelSet, 0);
        DrawTextCentered(58, 28, "ZEPH", 1, PixelSet, 0);
        DrawSmallTextCentered(57, 56, "WWW.VELTHARIONIX.EU", 100);
        DrawSmallText(85, 40, "1.13", 100);
        benchmark::DoNotOptimize(FrameBuffer);
    }
}
BENCHMARK(BM_SplashFrame);

} // namespace
} // namespace zeph
