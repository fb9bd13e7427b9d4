// The value-name tables of the setup pages that stay on the display; the
// names of values the link carries (factors, tilt modes) and the lookup
// through which every table is read are the link's.
#pragma once

#include "base/types.h"
#include "link/value_names.h"

namespace zeph {

extern const char OnOffNames[2][4];
extern const char SlipSensNames[2][5];
extern const char IconSizeNames[2][6];
extern const char CompassTypeNames[2][9];
extern const char CompassStyleNames[5][8];
extern const char HeadingRefNames[2][5];

} // namespace zeph
