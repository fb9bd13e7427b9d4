// Main display mode 1: heading tape, rose, digits and heading bug.
#pragma once

#include "core/types.h"

namespace zeph {

extern u8 BugLeft;
extern u8 BugRight;
extern i32 BugOffset;

void CompassDisplay();
void UpdateBugDirection();

} // namespace zeph
