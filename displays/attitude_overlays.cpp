// The overlays of the attitude display: slip ball, range banner, turn box,
// numeric bank and pitch, G read-out and heading box. Each clears its own
// background where it needs one.
#include <cstring>

#include "core/state.h"
#include "displays/angles.h"
#include "displays/attitude.h"
#include "displays/decimal_text.h"
#include "lcd/framebuffer.h"
#include "lcd/shapes.h"
#include "lcd/text.h"
#include "link/message_forms.h"

namespace zeph {

namespace {

// Band 7 (rows 56..63): a disc six rows high, bit 0 the top row.
constexpr u8 SlipBall[8] = {0x18, 0x3C, 0x7E, 0x7E, 0x7E, 0x7E, 0x3C, 0x18};

void ClearBottomBand() {
    LcdLine(0, 55, 113, 55, PixelSet);
    LcdFillBox(0, 56, 114, 63, PixelClear);
}

} // namespace

void DrawSlipBall() {
    i64 d = static_cast<i64>(Slip) - SlipZero;
    if (SlipSensHigh != 0) d *= 2;
    const i32 offset = static_cast<i32>(Clamp64(d, -50, 50));
    ClearBottomBand();
    u8* band = FrameBuffer + 7 * LcdWidth;
    for (i32 i = 0; i < 8; ++i)
        band[offset + 53 + i] = SlipBall[i];
    // The guide lines show over the clear band and are cut out of the ball.
    LcdLine(51, 56, 51, 63, PixelToggle);
    LcdLine(62, 56, 62, 63, PixelToggle);
}

void DrawRangeBanner() {
    if (RangeExceededTicks == 0) return;
    ClearBottomBand();
    DrawTextCentered(57, 57, "RANGE EXCEEDED", 0, PixelSet, 0);
}

u8 TurnMarkerColumn() {
    const bool byBank = AttitudeFormat < 2;
    const i64 v = byBank ? -static_cast<i64>(Bank) : static_cast<i64>(TurnRate);
    i64 m;
    i64 limit;
    if (TwoMinuteTurn == 0) {
        m = byBank ? v / 3 : v / 6;
        limit = byBank ? 39 : 70;
    } else {
        m = byBank ? (10 * v) / 15 : v / 3;
        limit = byBank ? 20 : 36;
    }
    if (m > 0 && v >= limit) return 109;
    if (m <= 0 && v <= -limit) return 85;
    // Below the limits m stays within -12..12.
    return static_cast<u8>(97 + m);
}

void DrawTurnBox() {
    LcdFillBox(84, 0, 114, 14, PixelSet);
    LcdLine(83, 0, 83, 15, PixelClear);
    LcdLine(83, 15, 113, 15, PixelClear);
    LcdFillBox(87, 1, 91, 5, PixelClear);
    LcdFillBox(97, 1, 101, 5, PixelClear);
    LcdFillBox(107, 1, 111, 5, PixelClear);
    const u8 start = TurnMarkerColumn();
    LcdFillBox(start, 8, static_cast<u8>(start + 4), 13, PixelClear);
}

void DrawNumericReadouts() {
    char text[32];
    const i64 bank = Bank;
    const i64 bankSize = Magnitude(bank);
    LcdFillBox(0, 28, bankSize >= 100 ? 33 : (bankSize >= 10 ? 25 : 17), 36, PixelClear);
    text[0] = bank >= 0 ? 'L' : 'R';
    PutDecimal(text + 1, bankSize);
    DrawText(1, 29, text, 0, PixelSet, 0);

    const i64 pitch = Pitch;
    const i64 pitchSize = Magnitude(pitch);
    if (pitchSize >= 10) {
        LcdFillBox(44, 0, 69, 7, PixelClear);
    } else {
        LcdFillBox(48, 0, 65, 7, PixelClear);
    }
    text[0] = pitch >= 0 ? 'U' : 'D';
    PutDecimal(text + 1, pitchSize);
    DrawTextCentered(57, 0, text, 0, PixelSet, 0);
}

void DrawGForce() {
    // GForceRaw counts 1/256 g; the sum is taken modulo 2^32 as the unit does.
    const u32 v = static_cast<u32>(GForceRaw) + 13u;
    i32 t = static_cast<i32>(10u * (v >> 8) + (((v & 255u) * 10u) >> 8));
    if (t > 99) t = 99;
    if ((AttitudeFlags & AttitudeNegativeG) != 0) t = -t;
    GForceTenths = t;
    char text[32];
    char* end = PutSignedTenths(text, t);
    end[0] = 'G';
    end[1] = 0;
    LcdFillBox(75, 46, 114, 54, PixelClear);
    DrawText(75, 47, text, 0, PixelSet, 0);
}

void DrawHeadingBox() {
    LcdFillBox(0, 0, 38, 15, PixelClear);
    char text[32];
    char* end = PutDecimal(text, Heading, 3);
    end[0] = '|';
    end[1] = 0;
    DrawText(0, 1, text, 1, PixelSet, 0);
    DrawText(static_cast<u8>(8 * std::strlen(text) - 2), 8, TrueHeading == 0 ? "M" : "T", 0, PixelSet, 0);
}

} // namespace zeph
