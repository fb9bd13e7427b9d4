/*
 * Checks the parser that turns a typed line into the bytes to send. The line is plain hex or one
 * of the forms send, frame, badframe and burst. One table gives the lines that are taken, with
 * their bytes, and another the lines that are refused, with the exact error text; the last test
 * covers the longest frame body.
 */
#include "monitor/send_text.h"

#include <gtest/gtest.h>

#include <string>

namespace monitor {
namespace {

// The acknowledge to the display: checksum A5 ^ E5 ^ 01 ^ 0A = 4B.
const Bytes Ack{0x82, 0xE5, 0x01, 0x0A, 0x4B, 0x83};
// The same frame with its checksum inverted, 4B ^ FF = B4, which is what badframe makes.
const Bytes SpoiltAck{0x82, 0xE5, 0x01, 0x0A, 0xB4, 0x83};

// An empty body is allowed: frame E5 has length 0 and the checksum A5 ^ E5 = 40. A burst repeats
// the bytes of the whole form after its count, so two acknowledges of 6 bytes give 12.
TEST(MonitorSendText, EachFormGivesItsBytes) {
    const struct {
        const char* text;
        Bytes bytes;
    } cases[] = {
        {"82 E5 01 0A 4B 83", Ack},
        {"82e5010a4b83", Ack},
        {"  82E5 010A 4b83  ", Ack},
        {"send 82 E5", {0x82, 0xE5}},
        {"frame E5 0A", Ack},
        {"frame e5 0a", Ack},
        {"badframe E5 0A", SpoiltAck},
        // heading 300, tilt mode 2: 82 E5 04 32 2C 01 02 59 83
        {"frame E5 32 2C 01 02", {0x82, 0xE5, 0x04, 0x32, 0x2C, 0x01, 0x02, 0x59, 0x83}},
        {"frame E5", {0x82, 0xE5, 0x00, 0x40, 0x83}},
        {"burst 2 frame E5 0A", {0x82, 0xE5, 0x01, 0x0A, 0x4B, 0x83, 0x82, 0xE5, 0x01, 0x0A, 0x4B, 0x83}},
        {"burst 3 00", {0x00, 0x00, 0x00}},
        {"burst 1 badframe E5 0A", SpoiltAck},
    };
    for (const auto& c : cases) {
        Bytes bytes;
        std::string error;
        EXPECT_TRUE(ParseSendText(c.text, bytes, error)) << c.text << ": " << error;
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
}

// Text of count body bytes 00 for a frame to ADDR E5.
std::string FrameOfZeros(std::size_t count) {
    std::string text = "frame E5";
    for (std::size_t i = 0; i < count; ++i)
        text += " 00";
    return text;
}

// The limit on a burst is on its total and not only on its count: 66 body bytes make a frame of
// 71, and 1000 of those are 71000 bytes, over the 65536 allowed, though the count itself is in
// range.
TEST(MonitorSendText, BadLinesSayWhatIsWrongAndGiveNothing) {
    const std::string forms = "hex bytes, send HEX..., frame ADDR B..., badframe ADDR B... or burst N FORM";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "nothing to send: " + forms},
        {"  ", "nothing to send: " + forms},
        {"82 E", "'E' is not hex bytes (two hex digits each); a line is " + forms},
        {"8G", "'8G' is not hex bytes (two hex digits each); a line is " + forms},
        {"frame", "frame needs the address and the body: frame ADDR B..."},
        {"badframe E5 0x0A", "badframe: '0x0A' is not hex bytes (two hex digits each)"},
        {"send", "send needs the bytes: send HEX..."},
        {"burst 0 frame E5 0A", "burst '0': the count must be 1..1000"},
        {"burst 1001 00", "burst '1001': the count must be 1..1000"},
        {"burst x 00", "burst 'x': the count must be 1..1000"},
        // What was typed is shown escaped: a terminal's control sequence is not played.
        {"burst \x1b[2J 00", "burst '\\x1b[2J': the count must be 1..1000"},
        {"8\x1b", "'8\\x1b' is not hex bytes (two hex digits each); a line is " + forms},
        {"burst 5", "burst N needs what to send: burst N FORM"},
        {"burst 2 burst 2 00", "a burst cannot hold a burst"},
        {FrameOfZeros(256), "frame: a frame body holds at most 255 bytes, not 256"},
        {"burst 1000 " + FrameOfZeros(66), "burst 1000 of 71 bytes: at most 65536 bytes are sent at once"},
    };
    for (const auto& c : cases) {
        // The braces make one byte of value 11 hex. It must still be there after a refused line,
        // so a caller never finds half a result in its buffer.
        Bytes bytes{0x11};
        std::string error;
        EXPECT_FALSE(ParseSendText(c.text, bytes, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(bytes, Bytes{0x11}) << c.text;
    }
}

// The length is a single byte, which is why 255 is the most a body can hold. The whole frame is
// then 255 + 5 = 260 bytes, with the checksum at index 258 and the end byte last.
TEST(MonitorSendText, TheLongestBodyIsFramedWithItsLength) {
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(ParseSendText(FrameOfZeros(255), bytes, error)) << error;
    ASSERT_EQ(bytes.size(), 260u);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[258], 0xA5 ^ 0xE5 ^ 0xFF); // the body's zeros leave the checksum alone
    EXPECT_EQ(bytes[259], 0x83);
}

} // namespace
} // namespace monitor
