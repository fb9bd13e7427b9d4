// Helpers shared by the flight display tests: pictures kept and compared by
// region, and the state a display test starts from.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/state.h"
#include "lcd/framebuffer.h"
#include "tests/test_host.h"

namespace zeph::test {

struct Picture {
    u8 bytes[FrameBufferSize];
    bool Pixel(int x, int y) const { return (bytes[(y / 8) * LcdWidth + x] >> (y % 8)) & 1; }
};

inline Picture Snapshot() {
    Picture p;
    std::memcpy(p.bytes, FrameBuffer, FrameBufferSize);
    return p;
}

// What the given drawing alone puts on a blank screen.
inline Picture DrawnAlone(const std::function<void()>& draw) {
    const Picture saved = Snapshot();
    LcdClear();
    draw();
    const Picture alone = Snapshot();
    std::memcpy(FrameBuffer, saved.bytes, FrameBufferSize);
    return alone;
}

// Lists the pixels of the inclusive box where the two pictures differ.
inline std::string RegionDifference(const Picture& got, const Picture& want, int x0, int y0, int x1, int y1) {
    std::string out;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (got.Pixel(x, y) != want.Pixel(x, y))
                out += "(" + std::to_string(x) + "," + std::to_string(y) +
                       (got.Pixel(x, y) ? " set) " : " clear) ");
    return out;
}

// Program-start state with power-on settings, both sensors present and a
// blank screen, as a frame of the run loop finds it.
inline TestHost& DisplayFixture() {
    TestHost& host = FreshHost();
    ResetSettings();
    AttitudeValid = 1;
    CompassValid = 1;
    TiltComp = 1;
    LcdClear();
    return host;
}

// The display fixture with the inputs the turn displays read.
inline TestHost& TurnFixture(u8 format, u8 twoMinute, i32 bank, i32 rate) {
    TestHost& host = DisplayFixture();
    AttitudeFormat = format;
    TwoMinuteTurn = twoMinute;
    Bank = bank;
    TurnRate = rate;
    return host;
}

} // namespace zeph::test
