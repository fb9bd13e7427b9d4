// Main display mode 1 (DisplayCompass): the layouts, heading bug and tilt
// tag (compass.cpp) and the heading tape (heading_tape.cpp); the rose card
// is in rose.h.
#pragma once

#include "base/types.h"

namespace zeph {

// Set by UpdateBugDirection (defined with all state, core/state_list.inc).
extern u8 BugLeft;
extern u8 BugRight;
extern i32 BugOffset;

// Chooses the FROM, tape or rose layout and draws it.
void CompassDisplay();
// Tape, ticks, labels and centre window across rows 0..18.
void DrawHeadingTape();
// The label the tape shows at a heading that is a multiple of 30 degrees in
// the given style; null for none. Numbers are printed into `number`.
const char* TapeLabel(u8 style, i32 norm, char (&number)[32]);

// Which side the bug lies on the shorter way, and how far (0..180).
void UpdateBugDirection();
void DrawBugReadout();
void DrawTiltTag();

} // namespace zeph
