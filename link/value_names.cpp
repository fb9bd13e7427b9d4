/*
 * Looks up a byte's name in a fixed-width table, with a numbered text as fallback.
 */
#include "link/value_names.h"

#include <cstdio>

namespace zeph {

const char FactorNames[5][8] = {"LOWEST", "LOW", "MEDIUM", "HIGH", "HIGHEST"};
const i32 BumpFactorValues[5] = {70, 100, 200, 300, 500};
const i32 SlewFactorValues[5] = {50, 100, 200, 300, 500};
const char TiltCompNames[4][5] = {" ", " 2D", "3D A", "3D G"};

const char* NameOf(const NameTable& table, u8 value, UnnamedValue& spare) {
    if (value < table.count) return table.first + value * table.width;
    // At most "?255", five bytes with its terminator; the result lives only as long as spare.
    std::snprintf(spare.text, sizeof spare.text, "?%u", static_cast<unsigned>(value));
    return spare.text;
}

} // namespace zeph
