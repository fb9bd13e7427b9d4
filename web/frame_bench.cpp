// The page's speed figures (bench.html): the flight displays' frames of the
// native displays-benchmark, drawn here in WebAssembly. The bench page loads
// the program without starting it, so these run alone.
#include <emscripten.h>

#include "hosting/display_frames.h"
#include "lcd/framebuffer.h"
#include "menus/main_display_page.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE int zeph_web_bench_count() {
    return zeph::DisplayFrameCount;
}

EMSCRIPTEN_KEEPALIVE const char* zeph_web_bench_name(int i) {
    return i >= 0 && i < zeph::DisplayFrameCount ? zeph::DisplayFrames[i].name : "";
}

EMSCRIPTEN_KEEPALIVE void zeph_web_bench_set_up(int i) {
    if (i >= 0 && i < zeph::DisplayFrameCount) zeph::SetUpDisplayFrame(zeph::DisplayFrames[i]);
}

// One frame as the run loop draws it; returns the frame buffer.
EMSCRIPTEN_KEEPALIVE const zeph::u8* zeph_web_bench_frame() {
    zeph::LcdClear();
    zeph::MainDisplayPage();
    return zeph::FrameBuffer;
}

// `frames` frames back to back; returns the milliseconds they took.
EMSCRIPTEN_KEEPALIVE double zeph_web_bench_run(int frames) {
    const double start = emscripten_get_now();
    for (int n = 0; n < frames; ++n) {
        zeph::LcdClear();
        zeph::MainDisplayPage();
    }
    return emscripten_get_now() - start;
}
}
