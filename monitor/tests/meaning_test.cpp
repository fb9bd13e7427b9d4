/*
 * Checks the words the monitor gives to a record: its route, its kind, its meaning and the line
 * that joins them. A table pairs the bytes of each message form with the expected texts, and each
 * row goes through the decoder first, so the tests cover the reading of real frames. Spoilt
 * frames, a record built by hand and a sweep over the G values cover what the table does not.
 */
#include "monitor/meaning.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "monitor/tests/records.h"

namespace monitor::test {
namespace {

using zeph::AttitudeAddress;
using zeph::CompassAddress;
using zeph::DisplayAddress;

// Drops the end byte of a finished frame. The frame is taken by value, so the caller's stays
// whole; it must not be empty.
Bytes Without(Bytes frame) {
    frame.pop_back();
    return frame;
}

// The bytes must decode to exactly one record. Commands are therefore built with Frame and not
// with Transmission, whose claim byte would become a record of its own.
struct Case {
    const char* name;
    Direction direction;
    Bytes bytes;
    std::string route;
    std::string kind;
    std::string meaning;
};

// In the long attitude forms a negative number is the inverse of its amount: bank FFF4 inverts to
// 000B and reads -11, slip FF inverts to 0, and 8000 reads -32767. G is in 256ths, so 261 is 1.02,
// and its sign comes from the status byte. In sub-format 5 the angles are tenths with the rest cut
// off: 3606 gives 360, and pitch FFFF is read without a sign, as 65535 / 10 = 6553.
const std::vector<Case> Cases = {
    {"acknowledge", Direction::Rx, Frame(DisplayAddress, {10}), "? → display", "acknowledge", "acknowledge"},
    {"heading with tilt", Direction::Rx, Frame(DisplayAddress, {50, 0x2C, 0x01, 2}),
     "compass sensor → display", "heading + tilt", "heading 300°, tilt mode 3D A"},
    {"heading without tilt", Direction::Rx, Frame(DisplayAddress, {50, 0x5A, 0x00}),
     "compass sensor → display", "heading", "heading 90°"},
    {"heading too short", Direction::Rx, Frame(DisplayAddress, {50, 1}), "compass sensor → display",
     "heading", "2-byte heading message: too short, ignored"},
    {"raw data", Direction::Rx, Frame(DisplayAddress, {51, 10, 0, 9, 0, 8, 0, 7, 0, 6, 0, 5, 0}),
     "compass sensor → display", "raw magnetometer", "EW max 10 min 9 value 6; NS max 8 min 7 value 5"},
    {"raw data with Z", Direction::Rx,
     Frame(DisplayAddress, {51, 10, 0, 9, 0, 8, 0, 7, 0, 6, 0, 5, 0, 0xFF, 0xFF, 3, 0, 2, 0}),
     "compass sensor → display", "raw magnetometer + Z",
     "EW max 10 min 9 value 6; NS max 8 min 7 value 5; Z max 65535 min 3 value 2"},
    // The short form is read without sign conversion.
    {"short attitude", Direction::Rx, Frame(zeph::BroadcastAddress, {55, 0xFE, 0xFF, 5, 0, 0, 0}),
     "attitude sensor → broadcast", "attitude 7", "bank 65534°, pitch 5°"},
    {"attitude 16, sub-format 0", Direction::Rx,
     Frame(DisplayAddress, AttitudeBody(0, 0xFFF4, 5, 0xFF, 261, 0, 300)), "attitude sensor → display",
     "attitude 16/0", "bank -11°, pitch 5°, slip 0, G 1.02 g, heading 300°, no flags"},
    {"attitude 16, negative G and range exceeded", Direction::Rx,
     Frame(DisplayAddress, AttitudeBody(4, 0x8000, 0, 0x80, 256, 18, 10)), "attitude sensor → display",
     "attitude 16/4",
     "bank -32767°, pitch 0°, slip -127, G -1.00 g, heading 10°, flags range exceeded + negative G"},
    {"attitude 18, sub-format 5 in tenths", Direction::Rx,
     Frame(DisplayAddress, AttitudeBody(5, 300, 0xFFFF, 3, 0, 1, 3606, 0xFFF0)), "attitude sensor → display",
     "attitude 18/5", "bank 30°, pitch 6553°, slip 3, G 0.00 g, heading 360°, turn rate -15, flags bit 0"},
    {"attitude with a sub-format not read", Direction::Rx,
     Frame(DisplayAddress, AttitudeBody(1, 0, 0, 0, 0, 0, 0)), "attitude sensor → display", "attitude",
     "sub-format 1: not decoded"},
    {"attitude of another length", Direction::Rx, Frame(DisplayAddress, {55, 0, 1, 2}),
     "attitude sensor → display", "attitude", "4-byte attitude message: not decoded"},
    {"unknown message", Direction::Rx, Frame(DisplayAddress, {77, 1}), "? → display", "unknown message",
     "message id 77: ignored"},
    {"tilt compensation", Direction::Tx, Frame(CompassAddress, {52, 10, 3}), "display → compass sensor",
     "command 6 tilt compensation", "tilt mode 3D G"},
    {"bump factor", Direction::Tx, Frame(AttitudeAddress, {53, 9, 0xF4, 0x01}), "display → attitude sensor",
     "command 12 bump factor", "bump factor 500 (HIGHEST)"},
    {"slew factor", Direction::Tx, Frame(AttitudeAddress, {53, 16, 0x2C, 0x01}), "display → attitude sensor",
     "command 13 slew factor", "slew factor 300 (HIGH)"},
    {"turn and bank source", Direction::Tx, Frame(AttitudeAddress, {53, 6, 4, 4}),
     "display → attitude sensor", "command 17 turn and bank source", "turn and bank source GYRO"},
    {"alignment", Direction::Tx, Frame(CompassAddress, {52, 21, 2}), "display → compass sensor",
     "command 9 align SET EAST", "align SET EAST"},
    {"range reset", Direction::Tx, Frame(AttitudeAddress, {53, 12}), "display → attitude sensor",
     "command 16 range reset", "range reset (kind 14 sends the same bytes)"},
    {"two free arguments", Direction::Tx, Frame(CompassAddress, {52, 7, 9}), "display → compass sensor",
     "command 5 compass command with two arguments", "arguments 0x07 0x09"},
    {"a command that fits no kind", Direction::Tx, Frame(AttitudeAddress, {53, 99}),
     "display → attitude sensor", "unknown command", "2-byte body for unit 230 fits no command"},
};

// The sender is not in the frame. The route takes it from the message id where that tells, and
// shows a question mark where it does not, as for an acknowledge with no command before it.
TEST(MonitorMeaning, EveryMessageFormAndCommandInWords) {
    for (const Case& c : Cases) {
        // Puts the row's name into the message of a failure, which would otherwise point at the
        // same line for all rows.
        SCOPED_TRACE(c.name);
        const std::vector<Record> records = Decode(c.direction, c.bytes);
        // Must stop the test on failure, since the lines below index the first record.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(Route(records[0]), c.route);
        EXPECT_EQ(KindName(records[0]), c.kind);
        EXPECT_EQ(Meaning(records[0]), c.meaning);
    }
}

TEST(MonitorMeaning, ABadRecordSaysWhatIsWrong) {
    Bytes spoilt = Frame(DisplayAddress, {10});
    spoilt[4] = 0x00;
    // The length byte 10 hex announces 16 body bytes. With start, address, length, checksum and
    // end that makes 21, of which 4 are there.
    const Bytes cut = {0x82, 0xE5, 0x10, 0x37};
    // The frame around this body is sound; it is the body's length alone, 60 against the 51 the
    // display takes, that the meaning must report.
    Bytes tooLong(60, 0);
    tooLong[0] = 55;
    const struct {
        Bytes bytes;
        std::string meaning;
    } cases[] = {
        {spoilt, "checksum 0x00, should be 0x4B; acknowledge"},
        {cut, "cut short after 4 of 21 bytes"},
        {Frame(DisplayAddress, tooLong), "60-byte body: the display takes at most 51"},
        {{1, 2, 3}, "3 bytes between frames"},
        {Without(Frame(DisplayAddress, {10})), "acknowledge (no end byte)"},
    };
    for (const auto& c : cases) {
        const std::vector<Record> records = Decode(Direction::Rx, c.bytes);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(Meaning(records[0]), c.meaning);
    }
}

TEST(MonitorMeaning, DescribeJoinsRouteKindMeaningAndVerdict) {
    // The body is a heading and the address is the compass's own, so the same unit stands on both
    // sides of the route: the sender comes from the message id, the receiver from the address
    // byte.
    const std::vector<Record> records = Decode(Direction::Rx, Frame(CompassAddress, {50, 0x2C, 0x01, 1}));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(
        Describe(records[0]),
        "compass sensor → compass sensor | heading + tilt | heading 300°, tilt mode 2D | for another unit");
}

// A record built by hand whose fields say nothing (a frame's first three
// bytes with no body, taken as whole) has no meaning column, not an empty one.
TEST(MonitorMeaning, DescribeLeavesOutAMeaningThatSaysNothing) {
    Record r;
    r.direction = Direction::Rx;
    r.bytes = {0x82, DisplayAddress, 0};
    // The bytes must be in place before this call. The verdict is set by hand afterwards, as no
    // decoder has judged this record.
    Classify(r, NoUnit);
    r.verdict = Verdict::Ok;
    EXPECT_EQ(Meaning(r), "");
    EXPECT_EQ(Describe(r), "? → display | fragment | ok");
}

// Every G an attitude message can carry, of either sign, as a formatted
// print writes it: the whole range, so that the two are the same for all.
TEST(MonitorMeaning, EveryGReadsAsTheFormattedPrintWritesIt) {
    int differ = 0;
    for (long n = 0; n <= 0xFFFF; ++n) {
        for (const int sign : {1, -1}) {
            // Division by 256 is exact in a double, so values such as 32 / 256 = 0.125 lie right
            // between two hundredths and must be rounded as the print does it. For n = 0 the
            // negative sign gives minus zero, which the print writes as -0.00.
            const double g = static_cast<double>(n) / 256.0 * sign;
            char printed[32];
            std::snprintf(printed, sizeof printed, "%.2f", g);
            std::string s;
            AddHundredths(s, g);
            // All differences are counted, but only the first five are reported, so that a general
            // fault does not flood the output with up to 131072 messages.
            if (s != printed && ++differ <= 5)
                ADD_FAILURE() << n << " * " << sign << ": " << s << " for " << printed;
        }
    }
    EXPECT_EQ(differ, 0);
}

} // namespace
} // namespace monitor::test
