/*
 * Feeds hand-built byte streams to the link's receiver and checks the global state they leave:
 * RxState, RxIndex, the stored payload and the values that handled messages set. The table cases
 * pass one stream in one event, while later tests cut a stream over several ReceiveBytes calls or
 * look at the buffer between two. That state outlives a call, so FreshHost comes before each new
 * stream.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/state.h"
#include "link/framing.h"
#include "link/tests/test_frames.h"
#include "tests/test_host.h"

namespace zeph {
namespace {

using test::Bytes;
using test::Feed;
using test::Frame;
using test::HeadingBody;
using test::Join;

const Bytes Ack = {10};

// Flips one bit of the last byte but one. Length and end byte stay right, so only the checksum can
// get the frame rejected.
Bytes WithBadChecksum(Bytes frame) {
    frame[frame.size() - 2] ^= 0x01;
    return frame;
}

Bytes WithoutEnd(Bytes frame) {
    frame.pop_back();
    return frame;
}

// The body is n + 1 bytes long, because the id comes first: Payload(50) makes 51 bytes, and
// Payload(254) makes 255, the most a length byte can hold.
Bytes Payload(u32 n) {
    Bytes body{10};
    for (u32 i = 0; i < n; ++i)
        body.push_back(static_cast<u8>(i + 1));
    return body;
}

struct ReceiverCase {
    const char* name;
    Bytes bytes;
    bool handed; // an acknowledge reached HandleMessage
    // Tells a dropped frame from one still in progress, since handed is false for both.
    u8 finalState;
};

class Receiver : public ::testing::TestWithParam<ReceiverCase> {};

TEST_P(Receiver, TakesTheLineApart) {
    const ReceiverCase& c = GetParam();
    test::FreshHost();
    Feed(c.bytes);
    EXPECT_EQ(AckReceived, c.handed ? 1 : 0);
    EXPECT_EQ(RxState, c.finalState);
}

// In ClaimByteDropsTheStartBehindIt the first 229 swallows 0x82; the frame's own address 229 then
// counts as another claim and swallows the length, so the rest is noise.
const ReceiverCase ReceiverCases[] = {
    {"ForThisUnit", Frame(229, Ack), true, RxWaitStart},
    {"Broadcast", Frame(255, Ack), true, RxWaitStart},
    {"ForTheCompass", Frame(228, Ack), false, RxWaitStart},
    {"ForTheAttitudeSensor", Frame(230, Ack), false, RxWaitStart},
    {"LowestUnitAddressIsCheckedButIgnored", Frame(224, Ack), false, RxWaitStart},
    {"AddressBelow224", Frame(223, Ack), false, RxWaitStart},
    {"ZeroLength", {0x82, 229, 0, 0xA5 ^ 229, 0x83}, false, RxWaitStart},
    // Only the id: the byte after it is the checksum.
    {"LengthOneCarriesOnlyTheId", {0x82, 229, 1, 10, 0xA5 ^ 229 ^ 1 ^ 10, 0x83}, true, RxWaitStart},
    {"WrongChecksumThenItsEndByteIsIgnored", WithBadChecksum(Frame(229, Ack)), false, RxWaitStart},
    {"MissingEndByteWaits", WithoutEnd(Frame(229, Ack)), false, RxWaitEnd},
    {"BytesBeforeTheEndByteAreIgnored", Join({WithoutEnd(Frame(229, Ack)), {0x00, 0x82, 0x42, 0x83}}), true,
     RxWaitStart},
    {"ClaimByteDropsTheStartBehindIt", Join({{229}, Frame(229, Ack)}), false, RxWaitStart},
    {"ClaimByteDropsOnlyOneByte", Join({{229, 0x00}, Frame(229, Ack)}), true, RxWaitStart},
    {"NoiseBeforeTheStart", Join({{0x00, 0x83, 0xFF, 0x41}, Frame(229, Ack)}), true, RxWaitStart},
    // The unit takes a body of at most 51 bytes: the id and 50 of payload.
    {"PayloadFillsTheBuffer", Frame(229, Payload(50)), true, RxWaitStart},
    {"OversizeBodyIsDropped", Frame(229, Payload(51)), false, RxWaitStart},
    {"LongestBodyIsDropped", Frame(229, Payload(254)), false, RxWaitStart},
    {"FrameAfterAnOversizeOneIsReceived", Join({Frame(229, Payload(200)), Frame(229, Ack)}), true,
     RxWaitStart},
    {"HalfAFrameStaysInProgress", {0x82, 229, 5, 10, 1}, false, RxWaitPayload},
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Link, Receiver, ::testing::ValuesIn(ReceiverCases),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(Receiver, OversizeBodyNeverWritesPastThePayloadBuffer) {
    test::FreshHost();
    Bytes body{10};
    for (int i = 0; i < 120; ++i)
        body.push_back(0xEE);
    const Bytes frame = Frame(229, body);
    // Up to the checksum: the whole body has been read, no more than the
    // buffer holds has been stored (the sanitizer build checks the writes).
    ReceiveBytes(frame.data(), static_cast<u32>(frame.size()) - 2);
    // RxIndex counts payload without the id: 120 payload bytes came in, 50 were kept.
    EXPECT_EQ(RxIndex, 50);
    EXPECT_EQ(RxState, RxWaitChecksum);
    // This checksum is right for all 121 body bytes, so the frame is dropped for its length alone.
    ReceiveBytes(frame.data() + frame.size() - 2, 2);
    EXPECT_EQ(AckReceived, 0);
    EXPECT_EQ(RxState, RxWaitStart);
}

TEST(Receiver, PayloadOverwritesFromTheStartAndKeepsTheRest) {
    test::FreshHost();
    Feed(Frame(229, {99, 1, 2, 3, 4, 5}));
    // One payload byte replaces index 0 only; what lies behind it is left from the longer frame.
    Feed(Frame(229, {99, 9}));
    EXPECT_EQ(RxPayload[0], 9);
    EXPECT_EQ(RxPayload[1], 2);
    EXPECT_EQ(RxPayload[4], 5);
}

// However the bytes are cut into receive events, the result is the same as
// one event with all of them.
TEST(Receiver, BytesSplitOverSeveralEventsAreJoined) {
    // The claim byte 229 swallows 0x42, not a frame's start. Ending on 77 rather than 123 shows
    // that the receiver got past the bad checksum and the frame for 230.
    const Bytes stream = Join({{0x11, 229, 0x42},
                               Frame(229, HeadingBody(123, 2)),
                               WithBadChecksum(Frame(229, Ack)),
                               WithoutEnd(Frame(230, {10})),
                               {0x83},
                               Frame(255, HeadingBody(77, 3))});
    // The first, middle or last piece can be empty, as when cut1 is 0 or equals cut2.
    for (u32 cut1 = 0; cut1 <= stream.size(); ++cut1) {
        for (u32 cut2 = cut1; cut2 <= stream.size(); cut2 += 3) {
            test::FreshHost();
            ReceiveBytes(stream.data(), cut1);
            ReceiveBytes(stream.data() + cut1, cut2 - cut1);
            ReceiveBytes(stream.data() + cut2, static_cast<u32>(stream.size()) - cut2);
            ASSERT_EQ(Heading, 77) << "cuts " << cut1 << ", " << cut2;
            ASSERT_EQ(TiltComp, 3);
            ASSERT_EQ(AckReceived, 0);
            ASSERT_EQ(RxState, RxWaitStart);
        }
    }
    test::FreshHost();
    for (u8 b : stream)
        ReceiveBytes(&b, 1);
    EXPECT_EQ(Heading, 77);
    // An event with no bytes changes nothing.
    ReceiveBytes(nullptr, 0);
    EXPECT_EQ(RxState, RxWaitStart);
}

TEST(Receiver, FramesAreReceivedWhileTheUnitIsOff) {
    test::FreshHost();
    // Without this premise the test would prove nothing about a unit that is off.
    ASSERT_EQ(PowerOnDepth, 0);
    Feed(Frame(229, HeadingBody(200)));
    EXPECT_EQ(Heading, 200);
    EXPECT_EQ(CompassValid, 1);
}

} // namespace
} // namespace zeph
