/*
 * Checks the text search over records, the jump to a time and the parsing of a typed time. Stream
 * builds a small list of mixed records, and AllMatches turns a query into the indexes it finds
 * there, which are compared with lists written out by hand. The searches reach the records through
 * a count and an index callback, and they return the count itself when there is nothing to find.
 */
#include "monitor/find.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/commands.h"
#include "monitor/tests/records.h"

namespace monitor::test {
namespace {

// A heading, an acknowledge, a spoilt acknowledge, noise, and the display's
// claim byte with a command to the compass, 10 ms apart.
std::vector<Record> Stream() {
    // The frame is 82 E5 01 0A 4B 83, so index 4 is the checksum. Inverting it turns 4B (75) into
    // B4 (180), while the rest still reads as an acknowledge.
    Bytes spoilt = Frame(zeph::DisplayAddress, {0x0A});
    spoilt[4] ^= 0xFF;
    std::vector<Record> records;
    for (const auto& [d, bytes] : std::vector<std::pair<Direction, Bytes>>{
             {Direction::Rx, Frame(zeph::DisplayAddress, {50, 0x2C, 0x01, 2})},
             {Direction::Rx, Frame(zeph::DisplayAddress, {0x0A})},
             {Direction::Rx, spoilt},
             {Direction::Rx, {0x11, 0x22, 0x33}},
             {Direction::Tx, Transmission(zeph::CompassAddress, {zeph::CompassCommand, 2})},
         }) {
        // Decode uses a fresh decoder at time 0 for each entry, so the times are given here from
        // the position in the list. The last entry yields two records, the claim byte and the
        // command, which makes six in all.
        for (Record& r : Decode(d, bytes)) {
            r.time = static_cast<Micros>(records.size()) * 10'000;
            records.push_back(std::move(r));
        }
    }
    return records;
}

// The indexes come out in rising order, so the expected lists must be written that way too.
std::vector<std::size_t> AllMatches(const std::vector<Record>& records, const char* text) {
    const FindQuery query(text);
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (query.Matches(records[i])) found.push_back(i);
    return found;
}

TEST(MonitorFind, MatchesKindVerdictRouteMeaningAndBytes) {
    const std::vector<Record> records = Stream();
    // Asserted first, because the table below names the records by these positions.
    ASSERT_EQ(Shapes(records), (std::vector<std::string>{
                                   "rx heading + tilt [ok] 130 229 4 50 44 1 2 89 131",
                                   "rx acknowledge [ok] 130 229 1 10 75 131",
                                   "rx acknowledge [bad checksum] 130 229 1 10 180 131",
                                   "rx noise [noise between frames] 17 34 51",
                                   "tx claim byte [ok] 229",
                                   "tx command 1 start deviation calibration [ok] 130 228 2 52 2 117 131",
                               }));
    // Each row lists all the records that must match, so a record too many fails as well as one
    // missed. The text 300° finds record 0 because its bytes 2C 01, low byte first, are 44 + 256 =
    // 300.
    const struct {
        const char* text;
        std::vector<std::size_t> found;
    } cases[] = {
        {"heading + tilt", {0}},    // kind
        {"ACKNOWLEDGE", {1, 2}},    // kind, in another case
        {"bad checksum", {2}},      // verdict
        {"between frames", {3}},    // verdict and meaning
        {"compass sensor", {0, 5}}, // route
        {"300°", {0}},              // meaning: heading 300
        {"2C 01", {0}},             // bytes
        {"2c01", {0}},              // bytes without spaces
        {" 22 33 ", {3}},           // spaces round the text
        {"0A B4", {2}},             // the spoilt checksum
        {"E4", {5}},                // the compass's address, in no words
        {"deviation", {5}},         // a command's name
        {"33 11", {}},              // bytes in another order
        {"", {}},                   // finds nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(AllMatches(records, c.text), c.found) << c.text;
}

// The fourth argument is where the search stands, and that record is looked at last, after going
// round. With matches at 1 and 2, forward from 2 gives 1 and backward from 1 gives 2.
TEST(MonitorFind, NextAndPreviousGoRoundAndSayWhenNothingMatches) {
    const std::vector<Record> records = Stream();
    // The return type is spelled out so that the lambda hands back a reference into the list;
    // without it each call would return a copy of the record.
    const RecordAt at = [&](std::size_t i) -> const Record& { return records[i]; };
    const std::size_t n = records.size();
    const FindQuery ack("acknowledge");
    EXPECT_EQ(FindNext(ack, n, at, n, true), 1u); // from nowhere: the first
    EXPECT_EQ(FindNext(ack, n, at, 1, true), 2u);
    EXPECT_EQ(FindNext(ack, n, at, 2, true), 1u);  // round past the end
    EXPECT_EQ(FindNext(ack, n, at, n, false), 2u); // from nowhere backwards: the last
    EXPECT_EQ(FindNext(ack, n, at, 2, false), 1u);
    EXPECT_EQ(FindNext(ack, n, at, 1, false), 2u);                 // round past the start
    EXPECT_EQ(FindNext(FindQuery("heading"), n, at, 0, true), 0u); // the only match: itself again
    EXPECT_EQ(FindNext(FindQuery("nothing like it"), n, at, 3, true), n);
    EXPECT_EQ(FindNext(ack, 0, at, 0, true), 0u);
}

// Of several records with the same time the first is wanted: 11 and 20 both lead to index 1, the
// first of the two at 20. A time after the last record gives the count, here 4.
TEST(MonitorFind, JumpsToTheFirstRecordAtOrAfterATime) {
    std::vector<Record> records(4);
    const Micros times[] = {10, 20, 20, 30};
    for (std::size_t i = 0; i < 4; ++i)
        records[i].time = times[i];
    const RecordAt at = [&](std::size_t i) -> const Record& { return records[i]; };
    const struct {
        Micros time;
        std::size_t index;
    } cases[] = {{0, 0}, {10, 0}, {11, 1}, {20, 1}, {21, 3}, {30, 3}, {31, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(FirstAtOrAfter(c.time, records.size(), at), c.index) << c.time;
    EXPECT_EQ(FirstAtOrAfter(5, 0, at), 0u);
}

// The result is in microseconds, so missing decimals count as zeros: .25 is 0.250 ms, which is
// 250. Digits may be missing on one side of the point but not on both.
TEST(MonitorFind, JumpTimesAreMillisecondsWithUpToThreeDecimals) {
    const struct {
        const char* text;
        Micros time;
    } good[] = {{"0", 0}, {"1234.5", 1'234'500}, {" 12.345 ", 12'345}, {"7.", 7000}, {".25", 250}};
    for (const auto& c : good) {
        Micros time = -1;
        std::string error;
        EXPECT_TRUE(ParseMilliseconds(c.text, time, error)) << c.text << ": " << error;
        EXPECT_EQ(time, c.time) << c.text;
    }
    for (const char* bad : {"", ".", "1.2345", "-5", "12 ms", "1e3", "1.2.3"}) {
        // No text here stands for -1, so finding it still there shows that a refused text leaves
        // the caller's time untouched.
        Micros time = -1;
        std::string error;
        EXPECT_FALSE(ParseMilliseconds(bad, time, error)) << bad;
        EXPECT_EQ(time, -1) << bad;
        EXPECT_NE(error.find("is not a time in milliseconds"), std::string::npos) << bad;
    }
}

} // namespace
} // namespace monitor::test
