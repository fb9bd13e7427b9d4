// The quarter-wave sine table, computed when the program is built.
#include "lcd/shapes.h"

namespace zeph {

namespace {

// The table was first produced with pi taken as 3.1415; that value is kept so
// that every entry stays as the instrument has always had it (entry 48 is 189,
// where a finer pi would round to 190).
constexpr double TablePi = 3.1415;

// Taylor series, ample for angles up to 90 degrees.
constexpr double SeriesSine(double x) {
    double term = x;
    double sum = x;
    for (int n = 1; n < 20; ++n) {
        term = -term * x * x / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

constexpr u8 SineEntry(int degrees) {
    const double value = 255.0 * SeriesSine(degrees * TablePi / 180.0);
    return static_cast<u8>(value + 0.5); // values are positive: round half up
}

struct Table {
    u8 entry[90];
};

constexpr Table BuildSineTable() {
    Table t{};
    for (int i = 0; i < 90; ++i)
        t.entry[i] = SineEntry(i);
    return t;
}

constexpr Table Built = BuildSineTable();

static_assert(Built.entry[0] == 0 && Built.entry[1] == 4 && Built.entry[10] == 44);
static_assert(Built.entry[30] == 127 && Built.entry[45] == 180 && Built.entry[48] == 189);
static_assert(Built.entry[60] == 221 && Built.entry[80] == 251);
static_assert(Built.entry[87] == 255 && Built.entry[88] == 255 && Built.entry[89] == 255);

} // namespace

const u8 (&SineTable)[90] = Built.entry;

} // namespace zeph
