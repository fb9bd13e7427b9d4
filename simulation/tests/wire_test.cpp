/*
 * Checks the sensors' side of the line without a port. Frames made by BuildFrame are joined into
 * one byte stream, fed byte by byte to a FrameReceiver, and compared by address, body and counts.
 * The signed forms are put through the display's own conversions, so both sides have to agree over
 * the whole range.
 */
#include <gtest/gtest.h>

#include "link/commands.h"
#include "link/tests/test_frames.h"
#include "simulation/wire.h"

namespace {

using sensors::Bytes;
using sensors::FrameReceiver;
using zeph::test::Join;

std::vector<sensors::ReceivedFrame> TakeAll(FrameReceiver& r, const Bytes& bytes) {
    std::vector<sensors::ReceivedFrame> frames;
    for (auto c : bytes) {
        if (auto f = r.Take(c)) frames.push_back(*f);
    }
    return frames;
}

// What the display sends: its claim byte, then the frame straight after.
TEST(SensorWire, SkipsTheClaimByteAndKeepsEachFramesAddress) {
    FrameReceiver r;
    const Bytes bump{53, 9, 0xF4, 0x01};
    const auto frames = TakeAll(r, Join({{229},
                                         sensors::BuildFrame(230, bump),
                                         {229},
                                         sensors::BuildFrame(228, {52, 1}),
                                         sensors::BuildFrame(229, {10})}));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].address, 230);
    EXPECT_EQ(frames[0].body, bump);
    EXPECT_EQ(frames[1].address, 228);
    EXPECT_EQ(frames[2].address, 229); // for the display: the caller leaves it alone
    EXPECT_EQ(r.Counts().good, 3u);
}

TEST(SensorWire, DropsBadFramesAndWaitsForAMissingEnd) {
    FrameReceiver r;
    Bytes spoilt = sensors::BuildFrame(230, {53, 12});
    // The byte before the end byte is the checksum, so one flipped bit there spoils the frame and
    // nothing else.
    spoilt[spoilt.size() - 2] ^= 1;
    Bytes late = sensors::BuildFrame(228, {52, 50});
    late.pop_back();
    // The three bad ones are the wrong checksum, the frame to 0x10 and the zero length. The late
    // frame then passes over 0x00 and is completed by 0x83.
    const auto frames =
        TakeAll(r, Join({spoilt, {0x82, 0x10, 1, 0, 0, 0x83}, {0x82, 230, 0}, late, {0x00, 0x83}}));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, (Bytes{52, 50}));
    EXPECT_EQ(r.Counts().bad, 3u);
}

// The sensors' signed forms are exactly what the display's conversions undo.
TEST(SensorWire, SignedFormsRoundTripThroughTheDisplaysConversion) {
    for (long v = -32767; v <= 32767; ++v) {
        ASSERT_EQ(zeph::SensorSigned16(sensors::Signed16(v)), v);
    }
    for (long v = -127; v <= 127; ++v) {
        ASSERT_EQ(zeph::SensorSigned8(sensors::Signed8(v)), v);
    }
    // Both are held to -32767 and travel as 65535 - 32767 = 32768.
    EXPECT_EQ(sensors::Signed16(-40000), sensors::Signed16(-32767));
}

} // namespace
