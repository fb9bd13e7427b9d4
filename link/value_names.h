// The values the link carries that have names: the five steps of the bump
// and slew factors (the values the setup pages send, and what each step is
// called) and the compass sensor's tilt modes. The setup pages show them, the
// link monitor names received and sent values with them. With them the lookup
// every value-name table is read through, which never reads past a table: a
// sensor (or the bench) can leave a setting at any byte value.
#pragma once

#include "base/types.h"

namespace zeph {

extern const char FactorNames[5][8];
extern const i32 BumpFactorValues[5];
extern const i32 SlewFactorValues[5];
// By the mode byte of the tilt compensation command and the heading message.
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
