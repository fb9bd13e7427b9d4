#include "monitor/decoder.h"

#include <gtest/gtest.h>

#include "core/host.h"
#include "link/commands.h"
#include "monitor/tests/records.h"

namespace monitor::test {
namespace {

using zeph::DisplayAddress;

// Nine bytes on the line: start byte, address, length, four of body, checksum and end byte. The
// tests that split this frame after four bytes cut it just behind the first body byte.
const Bytes HeadingFrame = Frame(DisplayAddress, {50, 0x2C, 0x01, 2});
const Bytes AckFrame = Frame(DisplayAddress, {10});
const Bytes AttitudeFrame = Frame(DisplayAddress, {55, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});

// Works on a copy, so the shared frames stay whole. count must not exceed the size.
Bytes Without(Bytes bytes, std::size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}

// Flips the byte before the end byte, so the length and the end byte stay right and the checksum
// is the one fault.
Bytes BadChecksum(Bytes bytes) {
    bytes[bytes.size() - 2] ^= 0xFF;
    return bytes;
}

// An attitude frame of `length` body bytes. The display takes a body of
// at most 51 bytes: the id and 50 of payload.
Bytes BodyOf(std::size_t length) {
    // length must be at least 1, since the id is written into the first place.
    Bytes body(length, 0);
    body[0] = 55;
    return Frame(DisplayAddress, body);
}

struct Fault {
    const char* name;
    Bytes bytes;
    std::vector<Verdict> verdicts;
};

// Built from the frames above, which must stay defined before it: objects in one source file are
// initialised in the order they are defined. The bodies of 51 and 52 bytes test the display's
// limit from both sides. The cut frame keeps its first 6 bytes: start, address, length and three
// of body.
const std::vector<Fault> Faults = {
    {"bad checksum", BadChecksum(HeadingFrame), {Verdict::BadChecksum}},
    {"missing end byte", Without(HeadingFrame, 1), {Verdict::MissingEnd}},
    {"the longest body the display takes", BodyOf(51), {Verdict::Ok}},
    {"body too long", BodyOf(52), {Verdict::BodyTooLong}},
    {"cut short", Bytes(AttitudeFrame.begin(), AttitudeFrame.begin() + 6), {Verdict::CutShort}},
    {"for another unit", Frame(zeph::CompassAddress, {50, 1, 2, 3}), {Verdict::ForAnotherUnit}},
    {"noise", {0x01, 0xE5, 0x83, 0x7F}, {Verdict::Noise}},
    {"start byte before a low address", {0x82, 0x10, 0x01}, {Verdict::Noise}},
    {"two faults in a row",
     Join({BadChecksum(AckFrame), {0x00, 0x00}}),
     {Verdict::BadChecksum, Verdict::Noise}},
};

enum class Where { Start, Middle, End };

// Two good frames always go with the fault, so a decoder that swallows a neighbour or stays out of
// step gives the wrong list of verdicts.
Bytes Place(const Fault& f, Where where) {
    switch (where) {
    case Where::Start: return Join({f.bytes, HeadingFrame, AckFrame});
    case Where::Middle: return Join({HeadingFrame, f.bytes, AckFrame});
    case Where::End: return Join({HeadingFrame, AckFrame, f.bytes});
    }
    return {};
}

// Adds an Ok for each good frame on the side where Place puts it. For "two faults in a row" in the
// middle that gives Ok, BadChecksum, Noise, Ok.
std::vector<Verdict> Expected(const Fault& f, Where where) {
    std::vector<Verdict> v = f.verdicts;
    if (where == Where::Start) {
        v.insert(v.end(), {Verdict::Ok, Verdict::Ok});
    } else if (where == Where::Middle) {
        v.insert(v.begin(), Verdict::Ok);
        v.push_back(Verdict::Ok);
    } else {
        v.insert(v.begin(), {Verdict::Ok, Verdict::Ok});
    }
    return v;
}

TEST(MonitorDecoder, EachFaultAtTheStartInTheMiddleAndAtTheEndOfAStream) {
    for (const Fault& f : Faults) {
        for (Where where : {Where::Start, Where::Middle, Where::End}) {
            SCOPED_TRACE(testing::Message() << f.name << " at " << static_cast<int>(where));
            const Bytes stream = Place(f, where);
            const std::vector<Record> records = Decode(Direction::Rx, stream);
            EXPECT_EQ(Verdicts(records), Expected(f, where));
            // No byte is lost or counted twice.
            Bytes all;
            for (const Record& r : records)
                all.insert(all.end(), r.bytes.begin(), r.bytes.end());
            // Verdicts alone would not show a byte dropped or put into the wrong record, so the
            // records' bytes joined in order must give back the stream.
            EXPECT_EQ(all, stream);
        }
    }
}

TEST(MonitorDecoder, ChunksSplitAnywhereGiveTheSameRecords) {
    for (const Fault& f : Faults) {
        for (Where where : {Where::Start, Where::Middle, Where::End}) {
            SCOPED_TRACE(testing::Message() << f.name << " at " << static_cast<int>(where));
            const Bytes stream = Place(f, where);
            const std::vector<std::string> whole = Shapes(Decode(Direction::Rx, stream));
            // Tries each place where a stream can be cut in two. The assertion ends the test at
            // the first bad cut, as the later ones would mostly repeat it.
            for (std::size_t cut = 1; cut < stream.size(); ++cut)
                ASSERT_EQ(Shapes(DecodeCut(Direction::Rx, stream, {cut})), whole) << "cut at " << cut;
            std::vector<std::size_t> everyByte;
            for (std::size_t cut = 1; cut < stream.size(); ++cut)
                everyByte.push_back(cut);
            // Cut at every place at once, the stream arrives one byte at a time.
            EXPECT_EQ(Shapes(DecodeCut(Direction::Rx, stream, everyByte)), whole);
        }
    }
}

TEST(MonitorDecoder, ASpoiltLengthLosesNoFrameBehindIt) {
    Bytes spoilt = HeadingFrame;
    // Byte 2 is the length. The 30 headings behind it make 270 bytes, so the false length of 200
    // ends inside the stream and spans many good frames. The decoder must give up the spoilt frame
    // alone and still find all 30.
    spoilt[2] = 200;
    std::vector<Bytes> parts{spoilt};
    for (int i = 0; i < 30; ++i)
        parts.push_back(HeadingFrame);
    Bytes stream;
    for (const Bytes& p : parts)
        stream.insert(stream.end(), p.begin(), p.end());
    std::vector<Verdict> expected{Verdict::CutShort};
    expected.insert(expected.end(), 30, Verdict::Ok);
    EXPECT_EQ(Verdicts(Decode(Direction::Rx, stream)), expected);
}

TEST(MonitorDecoder, ARecordTakesTheTimeOfItsLastByte) {
    Decoder decoder;
    std::vector<Record> out;
    // Four bytes leave the frame open, so no record may come out yet.
    decoder.Feed(Direction::Rx, 1000, HeadingFrame.data(), 4, out);
    EXPECT_TRUE(out.empty());
    decoder.Feed(Direction::Rx, 2500, HeadingFrame.data() + 4, HeadingFrame.size() - 4, out);
    ASSERT_EQ(out.size(), 1u);
    // The time is that of the second piece, not the 1000 at which the frame began.
    EXPECT_EQ(out[0].time, 2500);
    EXPECT_EQ(out[0].verdict, Verdict::Ok);
}

TEST(MonitorDecoder, AFrameThatPausesLongerThanTheGapIsCutShort) {
    Decoder decoder;
    std::vector<Record> out;
    decoder.Feed(Direction::Rx, 0, HeadingFrame.data(), 4, out);
    // One microsecond past the gap. The second half has no start byte in front of it, so it can
    // only be noise.
    decoder.Feed(Direction::Rx, DefaultGap + 1, HeadingFrame.data() + 4, HeadingFrame.size() - 4, out);
    decoder.Finish(out);
    ASSERT_EQ(Verdicts(out), (std::vector<Verdict>{Verdict::CutShort, Verdict::Noise}));
    // The cut frame keeps the time of its last byte before the pause, not the time at which the
    // pause was noticed.
    EXPECT_EQ(out[0].time, 0);
}

// Bytes each at its own time, fed at once, make the records they make fed
// one by one: each record at its last byte's time, and a pause longer than
// the gap inside them cuts the frame before it short.
TEST(MonitorDecoder, BytesEachAtItsTimeFedAtOnceGiveTheRecordsOfOneByOne) {
    // An acknowledge that pauses after its third byte, then a heading.
    Bytes bytes = AckFrame;
    bytes.insert(bytes.end(), HeadingFrame.begin(), HeadingFrame.end());
    std::vector<Micros> times;
    // Bytes stand 521 microseconds apart, and from index 3 on they all come DefaultGap + 1 later.
    // The pause therefore lies between byte 2, at 1042, and byte 3, at 1563 + DefaultGap + 1.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        times.push_back(static_cast<Micros>(i) * 521 + (i >= 3 ? DefaultGap + 1 : 0));
    Decoder together;
    Decoder alone;
    std::vector<Record> fedTogether;
    std::vector<Record> fedAlone;
    together.FeedTimed(Direction::Rx, times.data(), bytes.data(), bytes.size(), fedTogether);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        alone.Feed(Direction::Rx, times[i], &bytes[i], 1, fedAlone);
    together.Finish(fedTogether);
    alone.Finish(fedAlone);
    // An assertion and not an expectation, because the loop below indexes both lists by the length
    // of one.
    ASSERT_EQ(Verdicts(fedTogether), Verdicts(fedAlone));
    EXPECT_EQ(Verdicts(fedTogether).front(), Verdict::CutShort);
    for (std::size_t i = 0; i < fedAlone.size(); ++i) {
        EXPECT_EQ(fedTogether[i].time, fedAlone[i].time) << i;
        EXPECT_EQ(fedTogether[i].bytes, fedAlone[i].bytes) << i;
    }
    // The heading ends the stream, so the last record must carry the last byte's time.
    EXPECT_EQ(fedTogether.back().time, times.back());
}

TEST(MonitorDecoder, IdleClosesAnOpenFrameOnlyAfterTheGap) {
    Decoder decoder;
    std::vector<Record> out;
    decoder.Feed(Direction::Rx, 0, HeadingFrame.data(), 4, out);
    // A silence of exactly DefaultGap still leaves the frame open; it must be longer.
    decoder.Idle(DefaultGap, out);
    EXPECT_TRUE(out.empty());
    decoder.Idle(DefaultGap + 1, out);
    ASSERT_EQ(Verdicts(out), std::vector<Verdict>{Verdict::CutShort});
    // And the line goes on afresh.
    decoder.Feed(Direction::Rx, DefaultGap + 2, HeadingFrame.data(), HeadingFrame.size(), out);
    // A whole frame read as Ok shows that nothing of the closed half was left to spoil it.
    EXPECT_EQ(out.back().verdict, Verdict::Ok);
}

TEST(MonitorDecoder, TheDirectionsAreTakenApartIndependently) {
    const Bytes command = Transmission(zeph::AttitudeAddress, {53, 12});
    Decoder decoder;
    std::vector<Record> out;
    // The claim byte and the first three bytes of the command's frame. The claim is a record by
    // itself and comes out at once, while the command stays open as a whole acknowledge passes the
    // other way. That gives the order claim, acknowledge, command.
    decoder.Feed(Direction::Tx, 0, command.data(), 4, out);
    decoder.Feed(Direction::Rx, 1, AckFrame.data(), AckFrame.size(), out);
    decoder.Feed(Direction::Tx, 2, command.data() + 4, command.size() - 4, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(Shape(out[0]), "tx claim byte [ok] 229");
    EXPECT_EQ(out[1].direction, Direction::Rx);
    EXPECT_EQ(out[1].kind, Kind::Ack);
    EXPECT_EQ(out[2].kind, Kind::Command);
    EXPECT_EQ(out[2].command, 16);
}

// An acknowledge does not name its sender, so the decoder has to remember the last command sent
// the other way. Before the first command the sender is unknown and shows as "?".
TEST(MonitorDecoder, AnAcknowledgeComesFromTheSensorLastCommanded) {
    Decoder decoder;
    std::vector<Record> out;
    const Bytes toCompass = Transmission(zeph::CompassAddress, {52, 50});
    const Bytes toAttitude = Transmission(zeph::AttitudeAddress, {53, 12});
    decoder.Feed(Direction::Rx, 0, AckFrame.data(), AckFrame.size(), out);
    decoder.Feed(Direction::Tx, 1, toCompass.data(), toCompass.size(), out);
    decoder.Feed(Direction::Rx, 2, AckFrame.data(), AckFrame.size(), out);
    decoder.Feed(Direction::Tx, 3, toAttitude.data(), toAttitude.size(), out);
    decoder.Feed(Direction::Rx, 4, AckFrame.data(), AckFrame.size(), out);
    // Each transmission makes two records, claim and command, so the acknowledges stand at 0, 3
    // and 6.
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(Route(out[0]), "? → display");
    EXPECT_EQ(Route(out[3]), "compass sensor → display");
    EXPECT_EQ(Route(out[6]), "attitude sensor → display");
}

TEST(MonitorDecoder, LongNoiseComesInStretchesOfBoundedLength) {
    const Bytes noise(150, 0x01);
    const std::vector<Record> records = Decode(Direction::Rx, noise);
    // Three records come from 150 bytes as long as NoiseLimit is from 50 to 74; a change beyond
    // that needs another length here.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].bytes.size(), NoiseLimit);
    EXPECT_EQ(records[1].bytes.size(), NoiseLimit);
    EXPECT_EQ(records[2].bytes.size(), 150 - 2 * NoiseLimit);
}

TEST(MonitorDecoder, ABadChecksumRecordKeepsItsEndByte) {
    const std::vector<Record> records = Decode(Direction::Rx, BadChecksum(HeadingFrame));
    ASSERT_EQ(records.size(), 1u);
    // The end byte must stay in the spoilt frame's record and not turn up as noise behind it.
    EXPECT_EQ(records[0].bytes, BadChecksum(HeadingFrame));
    // The kind is still read from the body, though the checksum failed.
    EXPECT_EQ(records[0].kind, Kind::HeadingTilt);
}

// Every command kind, as the instrument's own SendCommand puts it on the line.
Bytes Sent;

// Installs a host whose WriteByte collects the bytes, sends one command through it and returns a
// copy of what was caught. Sent is at namespace scope so that a lambda without captures can reach
// it. It is emptied first, so that nothing of the command before is left in it.
Bytes SendCommandBytes(zeph::u8 kind, zeph::u8 a, zeph::u8 b) {
    static const zeph::HostInterface capture = {
        .ProcessEvents = [] {},
        .PresentFrame = [] {},
        .SetLcdVisible = [](bool) {},
        .SetLamp = [](zeph::Lamp) {},
        .KeyFastChecked = [] { return false; },
        .PortConnected = [] { return true; },
        .WriteByte = [](zeph::u8 byte) { Sent.push_back(byte); },
        .AppendLog = [](const char*) {},
    };
    Sent.clear();
    zeph::InstallHost(&capture);
    zeph::SendCommand(kind, a, b);
    // Taken out again so that no later code writes into Sent through this host.
    zeph::InstallHost(nullptr);
    return Sent;
}

TEST(MonitorDecoder, NamesEveryCommandKindTheDisplaySends) {
    for (zeph::u8 kind = 0; kind < zeph::CommandKinds; ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << int{kind});
        // The same two arguments, 4 and 1, go with each kind, so the test checks how the kind is
        // recognised and not how its values are read.
        const std::vector<Record> records = Decode(Direction::Tx, SendCommandBytes(kind, 4, 1));
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].kind, Kind::Claim);
        EXPECT_EQ(records[1].kind, Kind::Command);
        EXPECT_EQ(records[1].verdict, Verdict::Ok);
        // Kinds 14 and 16 are the same bytes: the range reset a page sends.
        EXPECT_EQ(records[1].command, kind == zeph::CmdAttitudeKind14 ? zeph::u8{zeph::CmdRangeReset} : kind);
        EXPECT_EQ(records[1].from, DisplayAddress);
    }
}

} // namespace
} // namespace monitor::test
