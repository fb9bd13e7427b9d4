// How two pictures differ: the count, the box around the differing pixels and
// the marked text picture of that box.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "hosting/screen_diff.h"
#include "lcd/frame_view.h"

namespace zeph::hosting {
namespace {

void SetPixel(u8* frame, int x, int y) {
    frame[(y / 8) * LcdWidth + x] |= static_cast<u8>(1u << (y % 8));
}

struct MarkCase {
    std::vector<std::pair<int, int>> expected;
    std::vector<std::pair<int, int>> actual;
    int count;
    ScreenDifference box;
    const char* marked;
};

TEST(ScreenDifference, CountsBoxesAndMarksEachPixel) {
    const MarkCase cases[] = {
        // Missing, extra and kept pixels; columns below 10 have no tens digit.
        {{{8, 3}, {11, 3}},
         {{11, 3}, {12, 4}},
         2,
         {2, 8, 3, 12, 4},
         "     111\n"
         "   89012\n"
         " 3 -..#.\n"
         " 4 ....+\n"},
        // Beyond column 99 a hundreds line; row numbers take two places.
        {{{113, 63}},
         {{98, 62}},
         2,
         {2, 98, 62, 113, 63},
         "     11111111111111\n"
         "   9900000000001111\n"
         "   8901234567890123\n"
         "62 +...............\n"
         "63 ...............-\n"},
    };
    for (const MarkCase& c : cases) {
        u8 expected[FrameBufferSize] = {};
        u8 actual[FrameBufferSize] = {};
        for (const auto& [x, y] : c.expected)
            SetPixel(expected, x, y);
        for (const auto& [x, y] : c.actual)
            SetPixel(actual, x, y);
        const ScreenDifference d = CompareScreens(expected, actual);
        EXPECT_EQ(d.count, c.count);
        EXPECT_EQ(d.left, c.box.left);
        EXPECT_EQ(d.top, c.box.top);
        EXPECT_EQ(d.right, c.box.right);
        EXPECT_EQ(d.bottom, c.box.bottom);
        EXPECT_EQ(MarkedDifference(expected, actual, d), c.marked);
    }
    u8 same[FrameBufferSize] = {};
    SetPixel(same, 5, 5);
    EXPECT_EQ(CompareScreens(same, same).count, 0);
}

} // namespace
} // namespace zeph::hosting
