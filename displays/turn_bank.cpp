// The turn and bank display: a broad needle pivoting below the screen
// centre, fixed centre and index marks, the L and R labels, the caption and
// the slip band.
#include "displays/turn_bank.h"

#include "core/state.h"
#include "displays/angles.h"
#include "displays/attitude.h"
#include "lcd/shapes.h"
#include "lcd/text.h"

namespace zeph {
namespace {

// Rows 6..12 of the index marks: first and last column of the left mark;
// the right mark is given alongside.
struct MarkRow {
    u8 y, left0, left1, right0, right1;
};
constexpr MarkRow IndexMarks[7] = {
    {6, 33, 35, 79, 81},  {7, 31, 35, 79, 83},  {8, 31, 35, 79, 83},  {9, 31, 35, 79, 83},
    {10, 32, 36, 78, 82}, {11, 32, 36, 78, 82}, {12, 32, 34, 80, 82},
};

// The needle leans at most 60 degrees either side.
i32 LimitedNeedleAngle() {
    i32 a = TurnNeedleAngle();
    if (AttitudeFormat < 2) {
        const i32 limit = TwoMinuteTurn == 0 ? 60 : 30;
        if (Bank < -limit) a = 300;
        if (Bank > limit) a = 60;
    } else if (a > 180 && a < 300) {
        a = 300;
    } else if (a > 60 && a <= 180) {
        a = 60;
    }
    return a;
}

} // namespace

i32 TurnNeedleAngle() {
    i32 a;
    if (AttitudeFormat < 2) {
        // Any bank as 0..359; the same as one turn added or taken off for -360..719.
        a = WrapDegrees(Bank);
        if (TwoMinuteTurn == 1) a *= 2;
        if (a > 359) a -= 360;
    } else {
        i64 v = TwoMinuteTurn == 0 ? TurnRate / 2 : TurnRate;
        if (TurnRate >= 0) {
            a = static_cast<i32>(359 - Clamp64(v, 0, 179));
        } else {
            a = static_cast<i32>(Clamp64(Magnitude(v), 0, 179));
        }
    }
    // 359 - v and v give mirror-image needles with the table trigonometry.
    if (a >= 91 && a <= 179) a = 90;
    if (a >= 180 && a <= 269) a = 270;
    return a;
}

void TurnBankDisplay() {
    const i32 a = LimitedNeedleAngle();
    LcdFillBox(55, 2, 60, 7, PixelSet);
    const i32 dx = TableSin(a) / 6;
    const i32 dy = TableCos(a) / 6;
    for (i32 k = 0; k <= 4; ++k)
        LcdLine(55 + k, 53, 55 + k - dx, 53 - dy, PixelSet);
    for (const MarkRow& m : IndexMarks) {
        LcdLine(m.left0, m.y, m.left1, m.y, PixelSet);
        LcdLine(m.right0, m.y, m.right1, m.y, PixelSet);
    }
    DrawText(16, 5, "L", 1, PixelSet, 0);
    DrawText(96, 5, "R", 1, PixelSet, 0);
    // The caption band also hides the lower end of the needle.
    LcdFillBox(0, 46, 114, 53, PixelClear);
    DrawTextCentered(57, 47, TwoMinuteTurn == 0 ? "1 MIN TURN" : "2 MIN TURN", 0, PixelSet, 0);
    DrawSlipBall();
    DrawRangeBanner();
}

} // namespace zeph
