// The value-name tables of the setup pages, and a lookup that never reads
// past a table: a sensor (or the bench) can leave a setting at any byte value.
#pragma once

#include "base/types.h"

namespace zeph {

extern const char OnOffNames[2][4];
extern const char SlipSensNames[2][5];
extern const char IconSizeNames[2][6];
extern const char FactorNames[5][8];
extern const i32 BumpFactorValues[5];
extern const i32 SlewFactorValues[5];
extern const char CompassTypeNames[2][9];
extern const char CompassStyleNames[5][8];
extern const char HeadingRefNames[2][5];
extern const char TiltCompNames[4][5];

// Room for the text of a value that has no name.
struct UnnamedValue {
    char text[8];
};

// A value-name table of fixed-width entries, as the pages walk it.
struct NameTable {
    const char* first;
    u32 width;
    u32 count;
};

template <u32 Count, u32 Width> constexpr NameTable Names(const char (&table)[Count][Width]) {
    return {table[0], Width, Count};
}

// The table's name for the value, or "?" and the value's number when the
// table has no entry for it (a tilt mode 7 reads "?7").
const char* NameOf(const NameTable& table, u8 value, UnnamedValue& spare);

template <u32 Count, u32 Width>
const char* NameOf(const char (&table)[Count][Width], u8 value, UnnamedValue& spare) {
    return NameOf(Names(table), value, spare);
}

} // namespace zeph
