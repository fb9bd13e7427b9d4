// Wire marks (a framing error, a break) from the bytes fed to the records,
// into a trace's text and back, and into the line's figures.
#include "monitor/wire_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/line_stats.h"
#include "monitor/tests/records.h"
#include "monitor/trace.h"
#include "monitor/trace_file.h"
#include "monitor/trace_records.h"

namespace monitor {
// GoogleTest finds PrintTo through the argument's namespace, so it stands in monitor and not among
// the tests. With it, a failed comparison shows the position and the mark's number instead of raw
// bytes.
inline void PrintTo(const ByteMark& m, std::ostream* os) {
    *os << "{" << m.at << ", " << static_cast<int>(m.mark) << "}";
}
} // namespace monitor

namespace monitor::test {
namespace {

constexpr WireMark None = WireMark::None;
constexpr WireMark Fe = WireMark::FramingError;
constexpr WireMark Brk = WireMark::Break;

// An acknowledge (no marks), a break's zero byte, and a heading whose
// length byte (its third) was read with its stop bit low.
const Bytes Ack = Frame(zeph::DisplayAddress, {10});
const Bytes Heading = Frame(zeph::DisplayAddress, {50, 0x2C, 0x01});
// Joined from the two frames above, so it must be defined after them. The acknowledge takes
// indexes 0 to 5, the break's zero is 6 and the heading runs from 7 to 14.
const Bytes Stream = Join({Ack, {0x00}, Heading});

// One mark for each byte of the stream, at the same index: the break at 6, the framing error at 6
// + 1 + 2 = 9, the heading's third byte.
std::vector<WireMark> StreamMarks() {
    std::vector<WireMark> marks(Stream.size(), None);
    marks[Ack.size()] = Brk;
    marks[Ack.size() + 1 + 2] = Fe;
    return marks;
}

struct Expected {
    Verdict verdict;
    ByteMarks marks;
};
// Positions count from 0 within the record, not the stream: the framing error at stream index 9 is
// at 2 here. The break's byte becomes a noise record of its own, and a framing error does not
// spoil a frame whose bytes check out.
const std::vector<Expected> ExpectedRecords = {
    {Verdict::Ok, {}},
    {Verdict::Noise, {{0, Brk}}},
    {Verdict::Ok, {{2, Fe}}},
};

// The text in how tells which way of feeding failed. The assertion on the count leaves this
// function alone, so the caller goes on with its next cut.
void ExpectRecords(const std::vector<Record>& records, const std::string& how) {
    ASSERT_EQ(records.size(), ExpectedRecords.size()) << how;
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].verdict, ExpectedRecords[i].verdict) << how << ", record " << i;
        EXPECT_EQ(records[i].marks, ExpectedRecords[i].marks) << how << ", record " << i;
    }
}

TEST(WireMarks, EachMarkStaysWithItsByteHoweverTheBytesAreCut) {
    const std::vector<WireMark> marks = StreamMarks();
    // Both ends are included, so the first or the second piece is empty once.
    for (std::size_t cut = 0; cut <= Stream.size(); ++cut) {
        Decoder decoder;
        std::vector<Record> out;
        // The first piece unmarked when it holds no mark, as a port gives it.
        const bool anyBefore = cut > Ack.size();
        // The first mark is at index 6, so a piece of up to six bytes holds none and is fed with a
        // null pointer, which means no marks.
        decoder.Feed(Direction::Rx, 0, Stream.data(), cut, out, anyBefore ? marks.data() : nullptr);
        // Marks and bytes advance by the same cut; otherwise a mark would land on another byte.
        decoder.Feed(Direction::Rx, 0, Stream.data() + cut, Stream.size() - cut, out, marks.data() + cut);
        decoder.Finish(out);
        ExpectRecords(out, "cut at " + std::to_string(cut));
    }
    Decoder decoder;
    std::vector<Record> out;
    for (std::size_t i = 0; i < Stream.size(); ++i)
        decoder.Feed(Direction::Rx, 0, &Stream[i], 1, out, &marks[i]);
    decoder.Finish(out);
    ExpectRecords(out, "a byte at a time");
}

TEST(WireMarks, AMarkedRecordIsWrittenWithItsSignsAndReadBack) {
    Decoder decoder;
    std::vector<Record> records;
    const std::vector<WireMark> marks = StreamMarks();
    decoder.Feed(Direction::Rx, 5000, Stream.data(), Stream.size(), records, marks.data());
    decoder.Finish(records);
    ASSERT_EQ(records.size(), 3u);
    std::string text;
    for (const Record& r : records)
        text += TraceLine(r) + "\n";
    // An underscore after a byte is a break and an exclamation mark a framing error. The meaning
    // counts bytes from 1, so the mark at position 2 is named as byte 3.
    EXPECT_EQ(text, "5.000 rx 82 E5 01 0A 4B 83 # ? → display | acknowledge | acknowledge | ok\n"
                    "5.000 rx 00_ # ? → display | noise | 1 byte between frames; break at byte 1 | noise "
                    "between frames\n"
                    "5.000 rx 82 E5 03! 32 2C 01 5C 83 # compass sensor → display | heading | heading 300°; "
                    "framing error at byte 3 | ok\n");
    TraceFileLines lines;
    std::string warning, error;
    ASSERT_TRUE(ParseTraceText(text, "t.trace", lines, warning, error)) << error;
    ASSERT_EQ(lines.Size(), 3u);
    EXPECT_TRUE(lines[0].marks.empty());
    EXPECT_EQ(ByteMarks(lines[1].marks.begin(), lines[1].marks.end()), (ByteMarks{{0, Brk}}));
    EXPECT_EQ(ByteMarks(lines[2].marks.begin(), lines[2].marks.end()), (ByteMarks{{2, Fe}}));
    // Decoding the trace must give the verdicts and marks of the live records, not just the same
    // bytes.
    ExpectRecords(DecodeTrace(lines), "read back");
}

// A sign must follow its two hex digits directly, and there may be one at most. It takes no
// position of its own: in 82! e5 00_ the break is at 2.
TEST(WireMarks, SignsReadInEveryPlaceAndNothingElseAfterAByte) {
    const struct {
        const char* line;
        bool good;
        ByteMarks marks;
    } cases[] = {
        {"1.000 rx 82! e5 00_", true, {{0, Fe}, {2, Brk}}},
        {"1.000 rx 00_ 00_ 00!  # three", true, {{0, Brk}, {1, Brk}, {2, Fe}}},
        {"1.000 tx E5 0A!", true, {{1, Fe}}},
        {"1.000 rx E5?", false, {}},
        {"1.000 rx E5!!", false, {}},
        {"1.000 rx !E5", false, {}},
        {"1.000 rx E!", false, {}},
    };
    for (const auto& c : cases) {
        TraceEntry entry;
        std::string error;
        const TraceLineType type = ParseTraceLine(c.line, entry, error);
        EXPECT_EQ(type == TraceLineType::Record, c.good) << c.line;
        if (!c.good) {
            // Finding the text at position 0 means that the message begins with it; the quoted
            // word after it is not compared.
            EXPECT_EQ(error.rfind("bad hex byte", 0), 0u) << c.line << ": " << error;
            continue;
        }
        EXPECT_EQ(entry.marks, c.marks) << c.line;
    }
}

TEST(WireMarks, TheFiguresCountThemAndSayNothingOfALineWithout) {
    const std::vector<WireMark> marks = StreamMarks();
    Decoder decoder;
    std::vector<Record> records;
    decoder.Feed(Direction::Rx, 0, Stream.data(), Stream.size(), records, marks.data());
    // The other direction gets bytes without marks, so its figures must stay free of wire errors.
    decoder.Feed(Direction::Tx, 1000, Ack.data(), Ack.size(), records);
    decoder.Finish(records);
    StatsCounter counter;
    for (const Record& r : records)
        counter.Add(r);
    EXPECT_EQ(counter.Stats().Of(Direction::Rx).framingErrors, 1u);
    EXPECT_EQ(counter.Stats().Of(Direction::Rx).breaks, 1u);
    const std::string text = StatsText(counter.Stats());
    // The tx at the end of the searched text pins the wire errors as the last line of the rx part.
    EXPECT_NE(text.find("  bad frames: none\n  wire errors: 1 framing error, 1 break\ntx"), std::string::npos)
        << text;
    // The tx wire had none: no line of them.
    EXPECT_EQ(text.find("wire errors", text.find("tx (from")), std::string::npos) << text;
}

} // namespace
} // namespace monitor::test
