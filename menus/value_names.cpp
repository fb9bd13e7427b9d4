/*
 * Defines the display's value names as fixed-width rows, each width being the longest name plus
 * its terminating zero.
 */
#include "menus/value_names.h"

namespace zeph {

const char OnOffNames[2][4] = {"OFF", "ON"};
const char SlipSensNames[2][5] = {"LOW", "HIGH"};
const char IconSizeNames[2][6] = {"SMALL", "LARGE"};
const char CompassTypeNames[2][9] = {"GROUND", "INFLIGHT"};
const char CompassStyleNames[5][8] = {"NUMERIC", "MIXED", "CARD1", "CARD2", "ROSE"};
const char HeadingRefNames[2][5] = {"MAG", "TRUE"};

} // namespace zeph
