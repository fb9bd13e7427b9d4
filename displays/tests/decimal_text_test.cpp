// The read-outs' numbers against printf's own formatting of them.
#include <gtest/gtest.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "displays/decimal_text.h"

namespace zeph {
namespace {

// The width is a minimum that counts the sign: -5 at width 3 is "-05", and longer numbers are
// never cut. The returned pointer must stand on the terminating null, so a caller can append
// there.
TEST(DecimalText, WritesWhatPrintfWrites) {
    std::vector<i64> values;
    for (i64 v = -1100; v <= 1100; ++v)
        values.push_back(v);
    // INT64_MIN has no positive counterpart in 64 bits, so negating it would overflow.
    for (i64 v : {i64{INT_MIN}, i64{INT_MAX}, i64{INT64_MIN}, i64{INT64_MAX}, i64{-9999}, i64{99999},
                  i64{1000000007}, i64{-2147483647}})
        values.push_back(v);
    for (i64 v : values)
        for (int width : {1, 2, 3, 4}) {
            char want[32];
            std::snprintf(want, sizeof want, "%0*" PRId64, width, v);
            char got[32];
            const char* end = PutDecimal(got, v, width);
            EXPECT_EQ(std::string(got), want) << v << " width " << width;
            EXPECT_EQ(end, got + std::string(want).size());
        }
}

// Zero is "+0.0", and -5 must give "-0.5" although its whole part, 0, carries no sign.
TEST(DecimalText, TenthsWithTheirSignAsPrintfWritesThem) {
    for (i32 tenths = -999; tenths <= 999; ++tenths) {
        char want[32];
        std::snprintf(want, sizeof want, "%+.1f", tenths * 0.1);
        char got[32];
        const char* end = PutSignedTenths(got, tenths);
        EXPECT_EQ(std::string(got), want) << tenths;
        EXPECT_EQ(end, got + std::string(want).size());
    }
}

} // namespace
} // namespace zeph
