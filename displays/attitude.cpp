// The artificial horizon: horizon line and ground, pitch ladder and the
// fixed aircraft symbol. The horizon and the ladder turn about (57, 32).
#include "displays/attitude.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "core/state.h"
#include "displays/angles.h"
#include "lcd/framebuffer.h"
#include "lcd/shapes.h"

namespace zeph {
namespace {

constexpr i32 CentreX = 57;
constexpr i32 CentreY = 32;

// One degree of pitch is one pixel. Beyond this many the horizon and every
// rung lie far off the screen whatever the bank, so the picture is the same
// and the clipper's products stay small.
constexpr i64 PitchLimit = 1000;

struct BankTrig {
    float c;
    float s;
};

BankTrig BankAngle() {
    const double radians = static_cast<double>(Bank) * 3.141592653589793 * (1.0 / 180.0);
    return {static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))};
}

i32 DrawnPitch() {
    return static_cast<i32>(Clamp64(Pitch, -PitchLimit, PitchLimit));
}

// Bank as the fill corner sees it: -180..180 as received, anything else
// brought into that turn first.
i32 CornerBank() {
    if (Bank >= -180 && Bank <= 180) return Bank;
    const i32 a = WrapDegrees(Bank);
    return a > 180 ? a - 360 : a;
}

void FillGround() {
    const i32 bank = CornerBank();
    if (bank >= 90) {
        LcdFillColumns(0, 0, 0, 0);
    } else if (bank >= 0) {
        LcdFillColumns(0, 63, 0, 1);
    } else if (bank > -90) {
        LcdFillColumns(113, 63, 1, 1);
    } else {
        LcdFillColumns(113, 0, 1, 0);
    }
}

// Clips the segment between two rotated points, shifted to the turning
// point, and draws it when any of it is on the screen.
bool DrawRotatedSegment(RotatedPoint a, RotatedPoint b, PixelMode mode) {
    if (!ClipLine(a.x + CentreX, a.y + CentreY, b.x + CentreX, b.y + CentreY)) return false;
    LcdLine(ClipX0, ClipY0, ClipX1, ClipY1, mode);
    return true;
}

// v truncated toward zero, as static_cast<i32> gives it, for |v| up to 2^30.
// With the x87's 64-bit long double that cast switches the rounding mode away
// and back for every value, and cost more than the rest of the rotation; this
// takes the double nearest |v| instead (cut to an integer cheaply) and
// corrects it. Either double beside |v| truncates as |v| does, except when it
// is the whole number just above |v|: then one less. Other long doubles (the
// web page's are 128-bit, worked in software) keep the plain cast, which
// costs them less than the correction would.
i32 Truncated(long double v) {
    if constexpr (std::numeric_limits<long double>::digits != 64) return static_cast<i32>(v);
    const long double magnitude = v < 0 ? -v : v;
    i32 t = static_cast<i32>(static_cast<double>(magnitude));
    if (static_cast<long double>(t) > magnitude) --t;
    return v < 0 ? -t : t;
}

} // namespace

namespace {
// a + b into sum when the double sum is exact: the rounding error of the sum
// (the branch-free two-sum, exact for any two doubles that do not overflow) is zero.
bool ExactSum(double a, double b, double& sum) {
    sum = a + b;
    const double bPart = sum - a;
    return (a - (sum - bPart)) + (b - bPart) == 0.0;
}

// Coordinates below 2^29 times a float of magnitude at most 1 are exact
// doubles (at most 29 + 24 significant bits), and their sums stay below the
// limit of 2^30 that the long double rotation holds its results at.
constexpr i32 ExactReach = 1 << 29;
bool ExactInDoubles(i32 x, i32 y, float c, float s) {
    return x > -ExactReach && x < ExactReach && y > -ExactReach && y < ExactReach && c >= -1.0f &&
           c <= 1.0f && s >= -1.0f && s <= 1.0f;
}
} // namespace

// When both sums of exact products are exact doubles, the long double
// rotation works on those very values and rounds nothing, so their cast is
// the rotation's. Otherwise (a sine or cosine far smaller than the other,
// near a bank of a multiple of 90) the long double arithmetic decides. A
// long double may be software arithmetic (the web page's 128-bit one), so
// the doubles come first.
RotatedPoint RotatePoint(i32 x, i32 y, float c, float s) {
    if constexpr (std::numeric_limits<double>::is_iec559 && FLT_EVAL_METHOD == 0) {
        if (ExactInDoubles(x, y, c, s)) {
            const double dx = x, dy = y;
            double rx;
            double ry;
            if (ExactSum(dx * c, -(dy * s), rx) && ExactSum(dx * s, dy * c, ry))
                return {static_cast<i32>(rx), static_cast<i32>(ry)};
        }
    }
    const long double lx = x, ly = y;
    // Kept well inside i32 so that the truncation is always defined.
    constexpr long double Limit = 1 << 30;
    long double rx = lx * c - ly * s;
    long double ry = lx * s + ly * c;
    rx = rx < -Limit ? -Limit : (rx > Limit ? Limit : rx);
    ry = ry < -Limit ? -Limit : (ry > Limit ? Limit : ry);
    return {Truncated(rx), Truncated(ry)};
}

void DrawPitchLadder() {
    const BankTrig t = BankAngle();
    const i32 pitch = DrawnPitch();
    static constexpr i32 Rungs[6] = {-30, -20, -10, 10, 20, 30};
    for (i32 k : Rungs) {
        const i32 y = pitch - k;
        // Rungs below the horizon are cut out of the ground, those above drawn into the sky.
        DrawRotatedSegment(RotatePoint(-19, y, t.c, t.s), RotatePoint(19, y, t.c, t.s),
                           k < 0 ? PixelClear : PixelSet);
    }
}

void DrawAircraftSymbol() {
    if (LargeIcon == 0) {
        LcdCircle(57, 31, 3, PixelToggle);
        LcdCircle(57, 31, 4, PixelToggle);
        LcdLine(57, 24, 57, 26, PixelToggle);
        LcdLine(47, 31, 52, 31, PixelToggle);
        LcdLine(47, 32, 52, 32, PixelToggle);
        LcdLine(62, 31, 67, 31, PixelToggle);
        LcdLine(62, 32, 67, 32, PixelToggle);
        return;
    }
    LcdCircle(57, 31, 5, PixelToggle);
    LcdCircle(57, 31, 6, PixelToggle);
    static constexpr u8 Dots[8][2] = {{55, 26}, {52, 29}, {52, 33}, {55, 36},
                                      {59, 26}, {62, 29}, {62, 33}, {59, 36}};
    for (const auto& d : Dots)
        LcdPixel(d[0], d[1], PixelToggle);
    LcdLine(57, 19, 57, 24, PixelToggle);
    LcdLine(39, 31, 50, 31, PixelToggle);
    LcdLine(39, 32, 50, 32, PixelToggle);
    LcdLine(64, 31, 75, 31, PixelToggle);
    LcdLine(64, 32, 75, 32, PixelToggle);
}

void DrawHorizon() {
    const BankTrig t = BankAngle();
    const i32 pitch = DrawnPitch();
    if (DrawRotatedSegment(RotatePoint(-90, pitch, t.c, t.s), RotatePoint(90, pitch, t.c, t.s), PixelSet)) {
        FillGround();
    } else if (pitch < 0) {
        // The whole screen lies below the horizon.
        for (u32 i = 0; i < FrameBufferSize; ++i)
            FrameBuffer[i] = 0xFF;
    }
    DrawPitchLadder();
    DrawAircraftSymbol();

    if (SlipShown == 1) DrawSlipBall();
    DrawRangeBanner();
    if (TurnBankShown == 1) DrawTurnBox();
    if (NumericShown == 1) DrawNumericReadouts();
    if (GForceShown == 1) DrawGForce();
}

void AttitudeDisplay() {
    DrawHorizon();
    if (CompassShown == 1) DrawHeadingBox();
}

} // namespace zeph
