// The moving heading tape of the NUMERIC, MIXED, CARD1 and CARD2 styles: one
// column per degree, the present heading at column 57.
#include <cstdio>

#include "core/state.h"
#include "displays/angles.h"
#include "displays/compass.h"
#include "lcd/shapes.h"
#include "lcd/text.h"

namespace zeph {
namespace {

constexpr const char* CardinalNames[12] = {"N", "NNE", "ENE", "E", "ESE", "SSE",
                                           "S", "SSW", "WSW", "W", "WNW", "NNW"};
constexpr const char* IntercardinalNames[4] = {"NE", "SE", "SW", "NW"};

// Tape degrees (which run past 360 and below 0 at the ends) as 0..359.
i32 NormTapeDegrees(i32 deg) {
    i32 norm = deg > 350 ? deg - 360 : (deg < 0 ? deg + 360 : deg);
    return WrapDegrees(norm);
}

void DrawLabel(i32 x, const char* text) {
    DrawTextCentered(static_cast<u8>(x + 1), 0, text, 1, PixelSet, 0);
}

} // namespace

const char* TapeLabel(u8 style, i32 norm, char (&number)[32]) {
    // Twelve slots of 30 degrees, of which every third (0, 90, 180 and 270) is a cardinal point.
    // At 60 degrees CARD1 gives ENE, MIXED falls through to the number 60 and CARD2 gives no
    // label.
    const i32 slot = WrapDegrees(norm) / 30;
    const bool cardinal = slot % 3 == 0;
    if (style == CompassCard1 || (cardinal && (style == CompassMixed || style == CompassCard2))) {
        return CardinalNames[slot];
    }
    if (style == CompassCard2) return nullptr;
    std::snprintf(number, sizeof number, "%d", static_cast<int>(norm));
    return number;
}

void DrawHeadingTape() {
    // The first column, -12, lies 69 to the left of column 57, so starting 69 degrees low puts the
    // heading itself at column 57. For heading 5 the run goes from -64 to 72, which is why labels
    // need NormTapeDegrees.
    i32 deg = WrapDegrees(Heading) - 69;
    char number[32];
    for (i32 x = -12; x < 125; ++x, ++deg) {
        if (deg % 10 == 0) {
            LcdLine(x, 15, x, 16, PixelToggle);
            if (deg % 30 == 0) {
                const char* label = TapeLabel(CompassStyle, NormTapeDegrees(deg), number);
                if (label != nullptr) DrawLabel(x, label);
            }
        } else if (deg % 45 == 0 && CompassStyle == CompassCard2) {
            // 45, 135, 225 and 315 are not multiples of 10, so they get a name but no tick;
            // dividing by 90 turns them into indexes 0 to 3.
            DrawLabel(x, IntercardinalNames[NormTapeDegrees(deg) / 90]);
        }
    }
    LcdLine(0, 17, 113, 17, PixelSet);
    LcdLine(0, 18, 113, 18, PixelSet);
    static constexpr i32 WindowEdges[4] = {41, 42, 72, 73};
    for (i32 x : WindowEdges)
        LcdLine(x, 0, x, 17, PixelSet);
}

} // namespace zeph
