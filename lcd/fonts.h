// The glyph and icon tables, packed from their drawings at compile time.
#pragma once

#include "core/types.h"

namespace zeph {

extern const u8 SmallFont[96 * 5];
extern const u8 TextFont[96 * 8];
extern const u8 MediumDigitFont[11 * 36];
extern const u8 BigDigitFont[13 * 88];
extern const u8 IconStrip[1024];

} // namespace zeph
