// The compass display: the FROM, tape and rose layouts, the heading bug and
// the tilt compensation tag.
#include "displays/compass.h"

#include <cstdio>

#include "core/state.h"
#include "displays/angles.h"
#include "displays/rose.h"
#include "lcd/text.h"

namespace zeph {

namespace {

const char* MagneticOrTrue() {
    return TrueHeading == 0 ? "M" : "T";
}

void DrawBigHeading(i64 heading) {
    char text[32];
    std::snprintf(text, sizeof text, "%03lld", static_cast<long long>(heading));
    DrawBigDigits(15, 25, text);
}

void DrawBugIfOn() {
    if (HeadingBugOn != 1) return;
    UpdateBugDirection();
    DrawBugReadout();
}

void DrawFromLayout() {
    DrawTextCentered(57, 0, "*** FROM ***", 1, PixelSet, 0);
    // The wrapped heading plus 180 is at most 539, so one subtraction brings the opposite
    // direction back below 360: 270 gives 450, then 090.
    i32 r = WrapDegrees(Heading) + 180;
    if (r > 359) r -= 360;
    DrawBigHeading(r);
    DrawText(85, 22, "o", 1, PixelSet, 0);
    DrawText(94, 41, MagneticOrTrue(), 1, PixelSet, 0);
    DrawBugIfOn();
}

void DrawTapeLayout() {
    DrawHeadingTape();
    DrawText(85, 22, "o", 1, PixelSet, 0);
    DrawText(94, 41, MagneticOrTrue(), 1, PixelSet, 0);
    DrawBigHeading(Heading);
    DrawBugIfOn();
}

void DrawRoseLayout() {
    DrawText(88, 2, "o", 1, PixelSet, 0);
    DrawText(97, 12, MagneticOrTrue(), 1, PixelSet, 0);
    // 359, not 360, keeps the table angle within 0..359 and the heading at the top.
    DrawRose(WrapDegrees(359 - static_cast<i64>(WrapDegrees(Heading))));
    char text[32];
    std::snprintf(text, sizeof text, "%03d", static_cast<int>(Heading));
    DrawMediumDigits(29, 18, text);
}

} // namespace

void CompassDisplay() {
    if (FromModeActive != 0) {
        DrawFromLayout();
    } else if (CompassStyle < CompassRose) {
        DrawTapeLayout();
    } else {
        DrawRoseLayout();
    }
    // The tag and the bug read-out share row 57, so the tag is drawn only with the bug off. The
    // rose layout draws no read-out, so with the bug on neither appears there.
    if (HeadingBugOn == 0) DrawTiltTag();
}

void UpdateBugDirection() {
    BugLeft = 0;
    BugRight = 0;
    BugOffset = 0;
    const i32 h = WrapDegrees(Heading);
    const i32 b = WrapDegrees(HeadingBug);
    if (h == b) return;
    i32 offset;
    if (h < b) {
        // The test amounts to b - h < 180, where the bug lies clockwise. Heading 350 with the bug
        // at 10 takes the other branch: 10 + 360 is not above 350 + 180, so the bug is to the
        // right.
        if (h + 360 > b + 180) {
            BugRight = 1;
        } else {
            BugLeft = 1;
        }
        offset = (h + 360) - (b + 180);
    } else {
        if (b + 360 > h + 180) {
            BugLeft = 1;
        } else {
            BugRight = 1;
        }
        offset = (b + 360) - (h + 180);
    }
    // For a plain difference d the offset is now 180 - d, and the remaining steps fold d onto the
    // shorter way: 340 gives -160, 160, -20 and at last 20.
    if (offset < 0) offset = -offset;
    offset -= 180;
    BugOffset = offset < 0 ? -offset : offset;
}

void DrawBugReadout() {
    char text[32];
    std::snprintf(text, sizeof text, "%3d|", static_cast<int>(HeadingBug));
    DrawTextCentered(57, 57, text, 0, PixelSet, 0);
    if (BugLeft != 1 && BugRight != 1) return;
    // Drawing uses BugOffset up: it is capped, halved and counted down to 0 by the arrow loop, so
    // UpdateBugDirection must run before each call. An offset of 7 gives 3 arrows, on the left at
    // columns 32, 24 and 16; an offset of 1 gives none.
    if (BugOffset > 10) BugOffset = 10;
    BugOffset /= 2;
    // One arrow for every two degrees, up to five, outward from the read-out.
    if (BugLeft == 1) {
        for (u8 x = 32; BugOffset > 0; x = static_cast<u8>(x - 8), --BugOffset) {
            DrawText(x, 57, "<", 0, PixelSet, 0);
        }
    }
    if (BugRight == 1) {
        for (u8 x = 75; BugOffset > 0; x = static_cast<u8>(x + 8), --BugOffset) {
            DrawText(x, 57, ">", 0, PixelSet, 0);
        }
    }
}

void DrawTiltTag() {
    const char* tag = nullptr;
    switch (TiltComp) {
    case 0:
    case 1: tag = "2D"; break;
    case 2: tag = "3A"; break;
    case 3: tag = "3G"; break;
    default: return;
    }
    DrawText(0, 57, tag, 0, PixelToggle, 0);
}

} // namespace zeph
