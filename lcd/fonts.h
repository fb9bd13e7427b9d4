// The glyph and icon tables, packed from their drawings at compile time.
#pragma once

#include "base/types.h"

namespace zeph {

// Codes 32..127, 5 column bytes each; bit 7 the top row (always clear).
extern const u8 (&SmallFont)[96 * 5];
// Codes 32..127, 8 column bytes each; bit 0 the top row.
extern const u8 (&TextFont)[96 * 8];
// Digits 0..9 and a blank: 3 bands of 12 column bytes each; bit 0 on top.
extern const u8 (&MediumDigitFont)[11 * 36];
// Codes 45..57 ('-', '.', '/', digits): 4 bands of 22 column bytes each.
extern const u8 (&BigDigitFont)[13 * 88];
// Two strips of four 32 x 32 icons, each 4 bands of 128 column bytes.
extern const u8 (&IconStrip)[1024];

} // namespace zeph
