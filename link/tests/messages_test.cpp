/*
 * Feeds complete frames to the receiver and checks what each sensor message leaves in the
 * instrument's shared state. The bodies are built byte by byte with literal ids and offsets, so
 * they do not depend on the layout constants the decoder reads with. Several tests send a long
 * message and then a shorter one, because RxPayload is not cleared between frames and a decoder
 * reading too far would pick up the old bytes. A fresh host comes first in each test, since flags
 * such as HeadingFromCompass change how later messages are taken.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>

#include "core/state.h"
#include "link/commands.h"
#include "link/framing.h"
#include "link/tests/test_frames.h"
#include "tests/test_host.h"

namespace zeph {
namespace {

using test::Bytes;
using test::Feed;
using test::Frame;
using test::HeadingBody;

// The body starts with the message id; its size becomes the frame's length byte, which selects the
// form.
void Receive(const Bytes& body) {
    Feed(Frame(DisplayAddress, body));
}

// A 16- or 18-byte attitude message; fields as the sensor lays them out.
struct AttitudeFields {
    u8 subFormat = 0;
    u8 bank[2] = {0, 0};
    u8 pitch[2] = {0, 0};
    u8 slip = 0;
    // Low byte first like the other pairs: 0x0100 is 256, which is 1 g in units of 1/256 g.
    u8 g[2] = {0, 1};
    u8 status = 0;
    u8 heading[2] = {0, 0};
    u8 turn[2] = {0, 0};
};

Bytes AttitudeBody(const AttitudeFields& f, u8 length) {
    // 0xAA and 0xBB fill the bytes the decoder does not use, so a field read from a wrong offset
    // shows up as an odd value. The leading 55 is the attitude id.
    Bytes body{55,     f.subFormat, f.bank[0], f.bank[1], f.pitch[0],   f.pitch[1],   0xAA, 0xAA,
               f.slip, f.g[0],      f.g[1],    f.status,  f.heading[0], f.heading[1], 0xBB, 0xBB};
    // The turn rate goes at the end, so the two full forms agree in their first 16 bytes.
    if (length == 18) {
        body.push_back(f.turn[0]);
        body.push_back(f.turn[1]);
    }
    return body;
}

struct AttitudeCase {
    const char* name;
    AttitudeFields fields;
    u8 length;
    i32 bank, pitch, slip, heading;
};

class AttitudeMessage : public ::testing::TestWithParam<AttitudeCase> {};

// Sign conversion takes 65535 off: bytes FE FF are 65534 and become -1, FF FF become 0, and 00 80
// are 32768 and become -32767. In sub-format 5 the division comes first: FF FF give 65535 / 10 =
// 6553, which is below 32768 and so stays positive. The heading is accepted here because no
// compass message has come since the fresh host.
TEST_P(AttitudeMessage, DecodesLikeTheSensorsMeanIt) {
    const AttitudeCase& c = GetParam();
    test::FreshHost();
    Receive(AttitudeBody(c.fields, c.length));
    EXPECT_EQ(Bank, c.bank);
    EXPECT_EQ(Pitch, c.pitch);
    EXPECT_EQ(Slip, c.slip);
    EXPECT_EQ(Heading, c.heading);
    EXPECT_EQ(AttitudeValid, 1);
    EXPECT_EQ(CompassValid, 1);
    EXPECT_EQ(CompassTimeout, 5);
}

// The G force, status and turn rate keep their defaults; a test that needs others sets them on the
// result.
AttitudeFields F(u8 sub, u8 b0, u8 b1, u8 p0, u8 p1, u8 slip, u8 h0 = 0, u8 h1 = 0) {
    AttitudeFields f;
    f.subFormat = sub;
    f.bank[0] = b0;
    f.bank[1] = b1;
    f.pitch[0] = p0;
    f.pitch[1] = p1;
    f.slip = slip;
    f.heading[0] = h0;
    f.heading[1] = h1;
    return f;
}

// The sign conversions take 65535 (not 65536) and 255 (not 256) off.
const AttitudeCase AttitudeCases[] = {
    {"MinusOne", F(0, 0xFE, 0xFF, 0x05, 0x00, 0x01), 16, -1, 5, 1, 0},
    {"AllOnesIsZero", F(0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF), 16, 0, 0, 0, 0},
    {"LowestPitch", F(0, 0x00, 0x00, 0x00, 0x80, 0x80), 16, 0, -32767, -127, 0},
    {"HighestPositive", F(0, 0xFF, 0x7F, 0xFF, 0x7F, 0x7F), 18, 32767, 32767, 127, 0},
    {"SubFormatFourAsZero", F(4, 0x10, 0x00, 0xF0, 0xFF, 0xFE, 90, 0), 16, 16, -15, -1, 90},
    // Tenths: divided first, so the quotient is never sign-converted.
    {"TenthsBank", F(5, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x16, 0x0E), 16, 30, 0, 0, 0},
    {"TenthsOfAllOnes", F(5, 0xFF, 0xFF, 0xF7, 0xFF, 0x00, 0xAC, 0x0D), 18, 6553, 6552, 0, 350},
    {"HeadingOf360IsZero", F(0, 0, 0, 0, 0, 0, 0x68, 0x01), 16, 0, 0, 0, 0},
    // Stored as the sensor says; drawing code brings it into range.
    {"WildHeadingIsKept", F(0, 0, 0, 0, 0, 0, 0xFF, 0xFF), 16, 0, 0, 0, 65535},
};

// The case names become test names, so they must be unique and hold no spaces or punctuation. The
// Link prefix keeps this suite apart from the plain tests that are also called AttitudeMessage,
// which use another fixture class.
INSTANTIATE_TEST_SUITE_P(Link, AttitudeMessage, ::testing::ValuesIn(AttitudeCases),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(AttitudeMessage, SetsGStatusFormatAndTurnRate) {
    test::FreshHost();
    AttitudeFields f;
    f.g[0] = 0x34;
    f.g[1] = 0x92; // G is never sign-converted
    f.status = 0x12;
    f.turn[0] = 0xFD;
    // 0xFFFD is 65533, and 65533 - 65535 gives -2.
    f.turn[1] = 0xFF;
    Receive(AttitudeBody(f, 18));
    EXPECT_EQ(GForceRaw, 0x9234);
    EXPECT_EQ(AttitudeFlags, 0x12);
    EXPECT_EQ(AttitudeFormat, 2);
    EXPECT_EQ(TurnRate, -2);

    // A 16-byte message goes back to format 1 and leaves the turn rate.
    f.turn[0] = 0x05;
    // At this length AttitudeBody leaves the turn rate out, so the 5 is never sent.
    Receive(AttitudeBody(f, 16));
    EXPECT_EQ(AttitudeFormat, 1);
    EXPECT_EQ(TurnRate, -2);
}

TEST(AttitudeMessage, PitchTrimIsTakenOffPitchOnly) {
    test::FreshHost();
    PitchTrim = 3;
    Receive(AttitudeBody(F(0, 0x0A, 0, 0x0A, 0, 0, 0x0A, 0), 16));
    EXPECT_EQ(Pitch, 7);
    EXPECT_EQ(Bank, 10);
    EXPECT_EQ(Heading, 10);
    // The trim applies to the short form too: 0xFFFE is 65534, less 3.
    Receive({55, 0x0A, 0, 0xFE, 0xFF, 0, 0});
    EXPECT_EQ(Pitch, 65534 - 3); // the short form is not sign-converted
}

TEST(AttitudeMessage, HeadingFromTheCompassWins) {
    test::FreshHost();
    Receive(HeadingBody(123));
    // Lowered by hand so that a refresh to 5 by the attitude message would show.
    CompassTimeout = 2;
    Receive(AttitudeBody(F(0, 0, 0, 0, 0, 0, 45, 0), 16));
    EXPECT_EQ(Heading, 123);
    EXPECT_EQ(CompassTimeout, 2);
}

// The three bodies are a 16-byte one with sub-format 1, an 18-byte one patched to sub-format 3,
// and one of 17 bytes, a length that matches no form. AttitudeValid is set after the form is
// chosen, whatever the choice, so it is 1 for each.
TEST(AttitudeMessage, UnknownSubFormatOrLengthDecodesNothingButCountsAsData) {
    for (const Bytes& body :
         {AttitudeBody(F(1, 5, 0, 5, 0, 5, 5, 0), 16), AttitudeBody(F(0, 5, 0, 5, 0, 5, 5, 0), 18),
          Bytes{55, 0, 5, 0, 5, 0, 5, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}}) {
        test::FreshHost();
        // No body holds 99, so a field that was decoded after all would differ.
        Bank = Pitch = Slip = Heading = 99;
        AttitudeFormat = 1;
        Bytes patched = body;
        if (body.size() == 18) patched[1] = 3; // sub-format 3 in the long form
        Receive(patched);
        EXPECT_EQ(Bank, 99);
        EXPECT_EQ(Pitch, 99);
        EXPECT_EQ(Slip, 99);
        EXPECT_EQ(Heading, 99);
        EXPECT_EQ(AttitudeFormat, 1);
        EXPECT_EQ(AttitudeValid, 1);
    }
}

// The 7-byte message carries bank and pitch only: slip and status must not
// come from bytes an earlier, longer frame left in the buffer.
TEST(AttitudeMessage, ShortFormTakesNoStaleBytes) {
    test::FreshHost();
    AttitudeFields f = F(0, 0, 0, 0, 0, 0x11);
    f.status = 0x02;
    Receive(AttitudeBody(f, 18));
    // The payload ends before the slip and status offsets, where the buffer still holds 0x11 and
    // 0x02 from the long frame. The 0x77 bytes belong to the short form but are not decoded.
    Receive({55, 0xFE, 0xFF, 0x05, 0x00, 0x77, 0x77});
    EXPECT_EQ(Bank, 65534);
    EXPECT_EQ(Pitch, 5);
    EXPECT_EQ(AttitudeFormat, 0);
    EXPECT_EQ(Slip, 0x11);
    EXPECT_EQ(AttitudeFlags, 0x02);
    EXPECT_EQ(AttitudeValid, 1);
}

struct HeadingCase {
    u16 received;
    // Variation is applied only when this is 1; with 0 the heading stays magnetic, as in the case
    // of 100 with variation 20.
    u8 trueHeading;
    i32 variation;
    i32 heading;
};

class ReceivedHeading : public ::testing::TestWithParam<HeadingCase> {};

// The sum is brought back by one turn at most: 350 + 20 = 370 gives 10, and 10 - 20 = -10 gives
// 350. The wild 65535 + 99 = 65634 loses a single 360 and stays at 65274.
TEST_P(ReceivedHeading, AddsTheVariation) {
    const HeadingCase& c = GetParam();
    test::FreshHost();
    TrueHeading = c.trueHeading;
    Variation = c.variation;
    Receive(HeadingBody(c.received, 2));
    EXPECT_EQ(Heading, c.heading);
    EXPECT_EQ(TiltComp, 2);
    EXPECT_EQ(CompassValid, 1);
    EXPECT_EQ(CompassTimeout, 5);
    EXPECT_EQ(HeadingFromCompass, 1);
    EXPECT_EQ(CompassMsgReceived, 1);
}

INSTANTIATE_TEST_SUITE_P(Link, ReceivedHeading,
                         ::testing::Values(HeadingCase{350, 1, 20, 10}, HeadingCase{10, 1, -20, 350},
                                           HeadingCase{360, 0, 0, 0}, HeadingCase{340, 1, 20, 0},
                                           HeadingCase{100, 0, 20, 100}, HeadingCase{359, 1, 99, 98},
                                           HeadingCase{65535, 1, 99, 65274}),
                         [](const ::testing::TestParamInfo<HeadingCase>& p) {
                             const HeadingCase& c = p.param;
                             // A minus sign is not allowed in a test name, so it is spelled out:
                             // 10 with variation -20 becomes Received10TrueVarMinus20.
                             return "Received" + std::to_string(c.received) +
                                    (c.trueHeading ? "True" : "Magnetic") + "Var" +
                                    (c.variation < 0 ? "Minus" : "") + std::to_string(std::abs(c.variation));
                         });

TEST(CompassHeadingMessage, TakesAnyTiltByte) {
    test::FreshHost();
    Receive(HeadingBody(5, 200));
    // The tilt mode is stored as it came, with no range check.
    EXPECT_EQ(TiltComp, 200);
}

// A heading message too short for its fields must not take them from the
// bytes a longer frame left behind.
TEST(CompassHeadingMessage, ShortFormsTakeNoStaleBytes) {
    test::FreshHost();
    Receive(HeadingBody(123, 3));
    // Cleared by hand, so that a later 1 can only come from a message that was accepted.
    CompassMsgReceived = 0;
    // The high byte of 123 is 0 and still lies in the buffer. Together with 0x2D it would read as
    // heading 45 if the length were not checked.
    Receive({50, 0x2D}); // no heading in it: ignored
    EXPECT_EQ(Heading, 123);
    EXPECT_EQ(CompassMsgReceived, 0);
    Receive({50}); // id only: ignored
    EXPECT_EQ(CompassMsgReceived, 0);
    Receive({50, 0x2D, 0x00}); // a heading but no tilt mode
    EXPECT_EQ(Heading, 45);
    EXPECT_EQ(TiltComp, 3);
    EXPECT_EQ(CompassMsgReceived, 1);
}

// Payload byte i holds 0x10 + i, so each 16-bit field has a value that tells its offset: bytes 0
// and 1 read as 0x1110, bytes 12 and 13 as 0x1D1C. The length includes the id, hence one byte
// fewer in the loop.
Bytes RawBody(u8 length) {
    Bytes body{51};
    for (u8 i = 0; i + 1 < length; ++i)
        body.push_back(static_cast<u8>(0x10 + i));
    return body;
}

TEST(CompassRawMessage, ThirteenBytesKeepTheZValues) {
    test::FreshHost();
    // Values the body cannot produce, to show that the Z fields are left alone.
    CalZMax = CalZMin = CalZ = 7;
    Receive(RawBody(13));
    EXPECT_EQ(CalEwMax, 0x1110);
    EXPECT_EQ(CalEwMin, 0x1312);
    EXPECT_EQ(CalNsMax, 0x1514);
    EXPECT_EQ(CalNsMin, 0x1716);
    EXPECT_EQ(CalEw, 0x1918);
    EXPECT_EQ(CalNs, 0x1B1A);
    EXPECT_EQ(CalZMax, 7);
    EXPECT_EQ(CalZMin, 7);
    EXPECT_EQ(CalZ, 7);
    EXPECT_EQ(CalDataReceived, 1);
    EXPECT_EQ(CompassValid, 1);
    EXPECT_EQ(CompassTimeout, 5);
}

TEST(CompassRawMessage, NineteenBytesCarryZWithoutSignConversion) {
    test::FreshHost();
    Bytes body = RawBody(19);
    // Body bytes 17 and 18 are payload bytes 16 and 17, the Z field.
    body[17] = 0xFF;
    body[18] = 0xFF;
    Receive(body);
    EXPECT_EQ(CalZMax, 0x1D1C);
    EXPECT_EQ(CalZMin, 0x1F1E);
    EXPECT_EQ(CalZ, 65535);
}

TEST(CompassRawMessage, ShorterThanThirteenIsIgnored) {
    test::FreshHost();
    Receive(RawBody(19));
    CalDataReceived = 0;
    // Decoded, this would set CalEwMax to 1, so the old 0x1110 proves the whole message was
    // dropped.
    Receive({51, 1, 0});
    EXPECT_EQ(CalEwMax, 0x1110);
    EXPECT_EQ(CalDataReceived, 0);
}

TEST(Messages, AckOfAnyLengthAndUnknownIdsChangeNothingElse) {
    test::FreshHost();
    Receive({10, 1, 2, 3});
    EXPECT_EQ(AckReceived, 1);
    // The bytes after the id would make a valid heading of 45 with tilt mode 2, so only the
    // unknown id keeps them from being used.
    Receive({11, 0x2D, 0, 2});
    Receive({0, 0x2D, 0, 2});
    EXPECT_EQ(Heading, 0);
    EXPECT_EQ(CompassValid, 0);
    EXPECT_EQ(AttitudeValid, 0);
}

} // namespace
} // namespace zeph
