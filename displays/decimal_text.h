// Whole numbers as the read-outs print them, written straight into a text
// buffer: the flight displays draw a few every frame, and printf's format
// parsing cost more than drawing their glyphs.
#pragma once

#include "displays/angles.h"

namespace zeph {

// Writes v in decimal at out as printf's "%0*lld" with this width would (a
// minus sign first, then zeros up to width characters in all), ends the text
// with a NUL and returns where the NUL is. out needs room for 21 characters
// and the NUL.
char* PutDecimal(char* out, i64 v, int width = 1);

// Writes tenths / 10 with one decimal and its sign ('+' for 0 too), as
// printf's "%+.1f" writes tenths * 0.1 for tenths in -999..999; returns where
// the NUL is.
char* PutSignedTenths(char* out, i32 tenths);

} // namespace zeph
