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

// The yardstick for the box fill: the whole screen toggled by a plain loop
// over the band bytes with a full mask, the least a fill by bytes can do.
void BM_PlainByteMaskFillFullScreen(benchmark::State& state) {
    for (auto _ : state) {
        for (u32 band = 0; band < LcdHeight / 8; ++band)
            for (u32 x = 0; x < LcdWidth; ++x)
                FrameBuffer[band * LcdWidth + x] ^= 0xFF;
        benchmark::DoNotOptimize(FrameBuffer);
    }
}
BENCHMARK(BM_PlainByteMaskFillFullScreen);

// A box with edges inside bands, as the menus' bars and the overlays' boxes.
void BM_FillBoxInsideBands(benchmark::State& state) {
    for (auto _ : state) {
        LcdFillBox(12, 3, 102, 45, PixelSet);
        benchmark::DoNotOptimize(FrameBuffer);
    }
}
BENCHMARK(BM_FillBoxInsideBands);

// A box's outline beside the box filled, the same size: the main page's
// menu box (columns 12..102, rows 20..40) and the setup page's bar across the
// whole width (rows 15..25).
void BM_FrameMenuBox(benchmark::State& state) {
    for (auto _ : state) {
        LcdFrame(12, 20, 102, 40, PixelSet);
        benchmark::DoNotOptimize(FrameBuffer);
    }
}
BENCHMARK(BM_FrameMenuBox);

void BM_FillMenuBox(benchmark::State& state) {
    for (auto _ : state) {
        LcdFillBox(12, 20, 103, 40, PixelSet);
        benchmark::DoNotOptimize(FrameBuffer);
    }
}
BENCHMARK(BM_FillMenuBox);

void BM_FrameSetupBar(benchmark::State& state) {
    for (auto _ : state) {
        LcdFrame(0, 15, 113, 25, PixelSet);
        benchmark::DoNotOptimize(FrameBuffer);
    }
}
BENCHMARK(BM_FrameSetupBar);

void BM_FillSetupBar(benchmark::State& state) {
    for (auto _ : state) {
        LcdFillBox(0, 15, 114, 25, PixelSet);
        benchmark::DoNotOptimize(FrameBuffer);
    }
}
BENCHMARK(BM_FillSetupBar);

// The ground of a banked horizon: the line, then the column fills.
void BM_GroundFill(benchmark::State& state) {
    for (auto _ : state) {
        LcdClear();
        LcdLine(0, 40, 113, 20, PixelSet);
        LcdFillColumns(0, 63, 0, 1);
        benchmark::DoNotOptimize(FrameBuffer);
    }
}
BENCHMARK(BM_GroundFill);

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
