// Provisional: the glyph and icon tables are still to come; all blank.
#include "lcd/fonts.h"

namespace zeph {

const u8 SmallFont[96 * 5] = {};
const u8 TextFont[96 * 8] = {};
const u8 MediumDigitFont[11 * 36] = {};
const u8 BigDigitFont[13 * 88] = {};
const u8 IconStrip[1024] = {};

} // namespace zeph
