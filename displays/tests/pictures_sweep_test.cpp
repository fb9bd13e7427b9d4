// Whole flight displays over a sweep of banks, pitches, turn rates and
// headings in every layout, pixel for pixel against pictures recorded from the
// drawing done one pixel at a time. Each entry is a digest of every frame
// buffer of one stretch of the sweep, so a changed pixel anywhere shows as the
// stretch it lies in. The failure message lists the digests as they are now,
// in the table's own form, for renewing it when a picture is meant to change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/state.h"
#include "displays/tests/test_util.h"
#include "lcd/framebuffer.h"
#include "menus/main_display_page.h"

namespace zeph {
namespace {

using Digest = std::uint64_t;

struct Stretch {
    std::string name;
    Digest digest;
};

// FNV-1a over the frame buffer of every frame of one stretch.
struct FrameDigest {
    Digest value = 14695981039346656037ull;
    void Frame() {
        LcdClear();
        MainDisplayPage();
        for (u8 byte : FrameBuffer)
            value = (value ^ byte) * 1099511628211ull;
    }
};

void OverlaysOn() {
    SlipShown = 1;
    TurnBankShown = 1;
    NumericShown = 1;
    GForceShown = 1;
    CompassShown = 1;
}

std::vector<Stretch> Sweep() {
    std::vector<Stretch> stretches;
    // The attitude display as set at power-on and with every overlay and the
    // large symbol; each stretch one bank, over the pitches.
    for (int overlays = 0; overlays <= 1; ++overlays) {
        for (i32 bank = -180; bank <= 180; bank += 6) {
            test::DisplayFixture();
            if (overlays == 1) {
                OverlaysOn();
                LargeIcon = 1;
                AttitudeFormat = 2;
            }
            MainDisplay = 0;
            Bank = bank;
            Heading = (bank + 360) % 360;
            FrameDigest d;
            for (i32 pitch = -90; pitch <= 90; pitch += 2) {
                Pitch = pitch;
                Slip = pitch;
                TurnRate = pitch * 3;
                GForceRaw = (pitch + 90) * 300;
                d.Frame();
            }
            for (i32 pitch : {-1000, 1000}) {
                Pitch = pitch;
                d.Frame();
            }
            stretches.push_back(
                {"attitude overlays " + std::to_string(overlays) + " bank " + std::to_string(bank), d.value});
        }
    }
    // Turn and bank over the turn rates, both turn scales; its bank
    // indication stops at 60 degrees either way.
    for (i32 bank = -66; bank <= 66; bank += 3) {
        test::DisplayFixture();
        OverlaysOn();
        MainDisplay = 2;
        Bank = bank;
        FrameDigest d;
        for (u8 format : {u8{0}, u8{2}}) {
            AttitudeFormat = format;
            for (u8 two : {u8{0}, u8{1}}) {
                TwoMinuteTurn = two;
                for (i32 rate = -200; rate <= 200; rate += 10) {
                    TurnRate = rate;
                    Slip = rate / 4;
                    d.Frame();
                }
            }
        }
        stretches.push_back({"turn and bank bank " + std::to_string(bank), d.value});
    }
    // Every compass style, plain and with the bug, and the FROM layout, which
    // is the same in every style; each stretch 30 headings.
    for (u8 style = 0; style <= 4; ++style) {
        for (int variant = 0; variant <= (style == 0 ? 2 : 1); ++variant) {
            for (i32 first = 0; first < 360; first += 30) {
                test::DisplayFixture();
                MainDisplay = 1;
                CompassStyle = style;
                HeadingBugOn = variant == 1 ? 1 : 0;
                FromModeActive = variant == 2 ? 1 : 0;
                FrameDigest d;
                for (i32 heading = first; heading < first + 30; ++heading) {
                    Heading = heading;
                    HeadingBug = (heading * 7) % 360;
                    TrueHeading = static_cast<u8>(heading & 1);
                    TiltComp = static_cast<u8>(heading % 5);
                    d.Frame();
                }
                stretches.push_back({"compass style " + std::to_string(style) + " variant " +
                                         std::to_string(variant) + " from " + std::to_string(first),
                                     d.value});
            }
        }
    }
    return stretches;
}

// Recorded from the drawing done one pixel at a time.
const Stretch Recorded[] = {
#include "displays/tests/pictures_sweep.inc"
};

TEST(DisplaysPicturesSweep, EveryDisplayKeepsItsPixels) {
    const std::vector<Stretch> now = Sweep();
    std::string renewed;
    bool same = now.size() == std::size(Recorded);
    for (std::size_t i = 0; i < now.size(); ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "{\"%s\", 0x%016llxull},\n", now[i].name.c_str(),
                      static_cast<unsigned long long>(now[i].digest));
        renewed += line;
        if (i < std::size(Recorded)) {
            EXPECT_EQ(now[i].name, Recorded[i].name);
            EXPECT_EQ(now[i].digest, Recorded[i].digest) << now[i].name;
            same = same && now[i].name == Recorded[i].name && now[i].digest == Recorded[i].digest;
        }
    }
    EXPECT_EQ(now.size(), std::size(Recorded));
    if (!same) ADD_FAILURE() << "the digests as they are now:\n" << renewed;
}

} // namespace
} // namespace zeph
