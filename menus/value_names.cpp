#include "menus/value_names.h"

#include <cstdio>

namespace zeph {

const char OnOffNames[2][4] = {"OFF", "ON"};
const char SlipSensNames[2][5] = {"LOW", "HIGH"};
const char IconSizeNames[2][6] = {"SMALL", "LARGE"};
const char FactorNames[5][8] = {"LOWEST", "LOW", "MEDIUM", "HIGH", "HIGHEST"};
const i32 BumpFactorValues[5] = {70, 100, 200, 300, 500};
const i32 SlewFactorValues[5] = {50, 100, 200, 300, 500};
const char CompassTypeNames[2][9] = {"GROUND", "INFLIGHT"};
const char CompassStyleNames[5][8] = {"NUMERIC", "MIXED", "CARD1", "CARD2", "ROSE"};
const char HeadingRefNames[2][5] = {"MAG", "TRUE"};
const char TiltCompNames[4][5] = {" ", " 2D", "3D A", "3D G"};

const char* NameOf(const NameTable& table, u8 value, UnnamedValue& spare) {
    if (value < table.count) return table.first + value * table.width;
    std::snprintf(spare.text, sizeof spare.text, "?%u", static_cast<unsigned>(value));
    return spare.text;
}

} // namespace zeph
