#include "monitor/session.h"

#include <gtest/gtest.h>

#include "monitor/tests/records.h"

namespace monitor::test {
namespace {

TEST(MonitorSession, KeepsTheNewestRecordsAndCountsTheDropped) {
    Session session(4);
    for (std::uint8_t i = 0; i < 6; ++i) {
        const Bytes frame = Frame(zeph::DisplayAddress, {50, i, 0, 1});
        session.Feed(Direction::Rx, i, frame.data(), frame.size());
    }
    std::size_t dropped = 0;
    const std::vector<Record> records = session.TakeRecords(dropped);
    EXPECT_EQ(dropped, 2u);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records.front().time, 2);
    EXPECT_EQ(records.back().time, 5);
    EXPECT_TRUE(session.TakeRecords(dropped).empty());
    EXPECT_EQ(dropped, 0u);
}

} // namespace
} // namespace monitor::test
