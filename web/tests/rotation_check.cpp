// The horizon's turned points as the web page turns them, against the plain
// cast of the rotation's long double result, which in WebAssembly is a
// 128-bit long double worked in software: the same comparison the unit tests
// make natively. Prints the count and the first points that differ; exits 1
// when any does. Run by rotation.test.mjs under Node.js.
#include <cstdio>

#include "displays/tests/rotation_cases.h"

int main() {
    long differ = 0;
    const long compared = zeph::test::CompareEveryTurnedPoint(
        [&](const zeph::test::TurnedPoint& p, zeph::RotatedPoint got, zeph::RotatedPoint want) {
            if (++differ <= 5)
                std::printf("bank %d point %d,%d (%.9g, %.9g): %d,%d for %d,%d\n", p.bank, p.x, p.y,
                            static_cast<double>(p.c), static_cast<double>(p.s), got.x, got.y, want.x, want.y);
        });
    std::printf("%ld points compared, %ld differ\n", compared, differ);
    return differ == 0 ? 0 : 1;
}
