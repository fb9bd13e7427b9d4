#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "core/state.h"
#include "lcd/framebuffer.h"
#include "lcd/text.h"
#include "tests/test_host.h"
#include "unit/splash.h"

namespace zeph {
namespace {

using Frame = std::vector<u8>;

// Plays the splash and keeps the frames asked for (frame f is presented just
// before the f-th event-processing pass).
std::map<int, Frame> SplashFrames(std::vector<int> wanted) {
    auto& host = test::FreshHost();
    std::map<int, Frame> frames;
    host.onEvents = [&](int pass) {
        for (int f : wanted)
            if (f == pass) frames[f] = Frame(host.lastFrame, host.lastFrame + FrameBufferSize);
    };
    SplashScreen();
    EXPECT_EQ(host.frames, 80);
    return frames;
}

bool Dark(const Frame& frame, int x, int y) {
    return (frame[(y / 8) * LcdWidth + x] >> (y % 8)) & 1;
}

// The upper 48 rows as the two names and the version draw them: the web
// address lies below, in rows 55..62.
Frame UpperPart(int makerX, int productX) {
    LcdClear();
    DrawText(static_cast<u8>(makerX), 5, "VELTHARIONIX", 1, PixelSet, 0);
    DrawTextCentered(static_cast<u8>(productX), 28, "ZEPH", 1, PixelSet, 0);
    DrawSmallText(85, 40, "1.13", 100);
    return Frame(FrameBuffer, FrameBuffer + 6 * LcdWidth);
}

Frame Upper(const Frame& frame) {
    return Frame(frame.begin(), frame.begin() + 6 * LcdWidth);
}
Frame Lower(const Frame& frame) {
    return Frame(frame.begin() + 6 * LcdWidth, frame.end());
}

TEST(Splash, MotionFrameByFrame) {
    // Maker name 2 pixels left per frame until it stands at 10 (frame 53); the
    // product name starts after frame 14 and stops centred on 58.
    struct Step {
        int frame, makerX, productX;
    };
    const Step steps[] = {{1, 114, -20}, {2, 112, -20}, {14, 88, -20}, {15, 86, -18}, {16, 84, -16},
                          {17, 82, -14}, {40, 36, 32},  {52, 12, 56},  {53, 10, 58},  {80, 10, 58}};
    std::vector<int> wanted;
    for (const auto& s : steps)
        wanted.push_back(s.frame);
    const auto frames = SplashFrames(wanted);
    for (const auto& s : steps)
        EXPECT_EQ(Upper(frames.at(s.frame)), UpperPart(s.makerX, s.productX)) << "frame " << s.frame;
    // The web address stands still.
    for (const auto& s : steps)
        EXPECT_EQ(Lower(frames.at(s.frame)), Lower(frames.at(1))) << "frame " << s.frame;
}

TEST(Splash, TellingFrames) {
    const auto frames = SplashFrames({1, 16, 17, 53, 80});
    const Frame& first = frames.at(1);
    const Frame& last = frames.at(80);
    EXPECT_EQ(frames.at(53), last);

    // Frame 1: only the version (from column 85, rows 39..46) and the web
    // address (rows 55..62) are on the screen.
    int version = 0, web = 0;
    for (int y = 0; y < LcdHeight; ++y)
        for (int x = 0; x < LcdWidth; ++x) {
            if (!Dark(first, x, y)) continue;
            const bool inVersion = x >= 85 && y >= 39 && y <= 46;
            const bool inWeb = y >= 55 && y <= 62;
            EXPECT_TRUE(inVersion || inWeb) << x << "," << y;
            version += inVersion;
            web += inWeb;
        }
    EXPECT_GT(version, 0);
    EXPECT_GT(web, 0);

    // No column of the product name before frame 17; then its right end
    // enters at column 0.
    for (int y = 28; y <= 43; ++y)
        for (int x = 0; x < 85; ++x) {
            EXPECT_FALSE(Dark(frames.at(16), x, y)) << x << "," << y;
            if (x > 0) {
                EXPECT_FALSE(Dark(frames.at(17), x, y)) << x << "," << y;
            }
        }
    bool entered = false;
    for (int y = 28; y <= 43; ++y)
        entered = entered || Dark(frames.at(17), 0, y);
    EXPECT_TRUE(entered);

    // The final picture: maker name in columns 10..105 rows 5..20, product name
    // in columns 42..73 rows 28..43, version from column 85 rows 39..46, web
    // address rows 55..62 centred on column 57.
    int left = LcdWidth, right = -1;
    bool maker10 = false, product42 = false;
    for (int y = 0; y < LcdHeight; ++y)
        for (int x = 0; x < LcdWidth; ++x) {
            if (!Dark(last, x, y)) continue;
            const bool maker = x >= 10 && x <= 105 && y >= 5 && y <= 20;
            const bool product = x >= 42 && x <= 73 && y >= 28 && y <= 43;
            const bool ver = x >= 85 && y >= 39 && y <= 46;
            const bool address = y >= 55 && y <= 62;
            EXPECT_TRUE(maker || product || ver || address) << x << "," << y;
            maker10 = maker10 || (maker && x == 10);
            product42 = product42 || (product && x == 42);
            if (address) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    EXPECT_TRUE(maker10);
    EXPECT_TRUE(product42);
    // Cells span 57 - 3n .. 57 + 3n - 1 with the glyphs in their first five columns.
    EXPECT_LE(std::abs((left + right + 1) / 2 - 57), 1) << left << ".." << right;
}

TEST(Splash, CloseEndsIt) {
    auto& host = test::FreshHost();
    host.onEvents = [](int pass) {
        if (pass == 7) CloseRequested = 1;
    };
    SplashScreen();
    EXPECT_EQ(host.frames, 7);
}

} // namespace
} // namespace zeph
