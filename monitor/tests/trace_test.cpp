/*
 * Checks the text form of a trace from a single line up to a file on disk. Tables of lines go
 * through ParseTraceLine, which sorts a line into record, skip or bad; whole texts go through
 * ParseTraceText, which collects the records and gives a warning or an error that names the line.
 * The file tests write with TraceWriter or a plain stream and read back with ReadTraceFile, which
 * must agree with ParseTraceText on the same text. Times are in microseconds in the code and in
 * milliseconds with up to three decimals in the text. Files made here carry the process id in
 * their names and are removed at the end of their test.
 */
#include "monitor/trace.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "monitor/tests/records.h"
#include "monitor/trace_file.h"

namespace monitor::test {
namespace {

// Copies the line's byte range into a Bytes of its own, so that it compares by value with a
// literal or with another line's bytes.
Bytes BytesOf(const TraceFileLine& l) {
    return Bytes(l.bytes.begin(), l.bytes.end());
}

// Decodes a whole heading frame and takes the first record. The body's 0x2C, 0x01 is the heading
// with its low byte first: 0x012C is 300. The time is set afterwards, as Decode is given none.
Record HeadingRecord(Micros time) {
    Record r = Decode(Direction::Rx, Frame(zeph::DisplayAddress, {50, 0x2C, 0x01, 2}))[0];
    r.time = time;
    return r;
}

// The whole line is compared, so a change to any part of the layout shows here: the time, the
// direction, the bytes in upper case, then the meaning after the #.
TEST(MonitorTrace, ARecordLineHoldsTimeDirectionHexAndMeaning) {
    EXPECT_EQ(TraceLine(HeadingRecord(1234567)),
              "1234.567 rx 82 E5 04 32 2C 01 02 59 83 # compass sensor → display | heading + tilt | "
              "heading 300°, tilt mode 3D A | ok");
    // Milliseconds with three decimals, whatever the count of digits.
    const struct {
        // In microseconds: 1234567 is written as 1234.567, and 5 needs two zeros in front to
        // become 0.005.
        Micros time;
        const char* text;
    } times[] = {{0, "0.000"},       {5, "0.005"},         {-1, "0.000"},
                 {40, "0.040"},      {999, "0.999"},       {1000, "1.000"},
                 {10'000, "10.000"}, {123'456, "123.456"}, {MaxTraceTime, "999999999999999.999"}};
    // The time -1 comes out as 0.000 without a sign; the reader refuses a line that begins with a
    // minus. The greatest time has fifteen digits before the point, which the reader still
    // accepts.
    for (const auto& t : times)
        EXPECT_EQ(TraceTime(t.time), t.text) << t.time;
}

// The decimals are read by their place, not as a count: 12.5 is 12500 microseconds and 0.001 is 1.
// Decimals may be missing altogether, hex digits may be in either case, and the # may touch the
// last byte.
TEST(MonitorTrace, LinesReadBackIntoTimeDirectionAndBytes) {
    const struct {
        const char* line;
        Micros time;
        Direction direction;
        Bytes bytes;
    } cases[] = {
        {"1234.567 rx 82 E5 04 # anything", 1234567, Direction::Rx, {0x82, 0xE5, 0x04}},
        {"0.001 tx e5", 1, Direction::Tx, {0xE5}},
        {"12 rx 0a", 12000, Direction::Rx, {0x0A}},
        {"12.5 rx 0A\r\n", 12500, Direction::Rx, {0x0A}},
        {"  7.000\ttx  01   02#x", 7000, Direction::Tx, {0x01, 0x02}},
    };
    for (const auto& c : cases) {
        // Names the line in any failure of this round, as the checks below do not print it
        // themselves.
        SCOPED_TRACE(c.line);
        // A new entry for each case, so that values left from the line before cannot pass for this
        // one's.
        TraceEntry entry;
        std::string error;
        ASSERT_EQ(ParseTraceLine(c.line, entry, error), TraceLineType::Record) << error;
        EXPECT_EQ(entry.time, c.time);
        EXPECT_EQ(entry.direction, c.direction);
        EXPECT_EQ(entry.bytes, c.bytes);
    }
    // The longest frame, 255 bytes of body and five more, and a line longer
    // still, with a meaning after the bytes that would hold more of them.
    for (const int count : {260, 600}) {
        std::string line = "5.000 rx";
        Bytes bytes;
        for (int i = 0; i < count; ++i) {
            // The cast keeps the product modulo 256. As 7 and 256 share no factor, the values run
            // through all 256 before they repeat (byte 37 is 259 - 256 = 3), so a byte lost or
            // moved in the middle changes the comparison.
            const auto b = static_cast<std::uint8_t>(i * 7);
            bytes.push_back(b);
            line += " " + HexBytes(&b, 1);
        }
        line += " # noise between frames, " + std::string(300, '.');
        TraceEntry entry;
        std::string error;
        ASSERT_EQ(ParseTraceLine(line, entry, error), TraceLineType::Record) << error;
        EXPECT_EQ(entry.bytes, bytes) << count;
    }
}

// Skip is neither a record nor an error: a blank line, a lone line end and a comment, indented or
// not, must not stop the reading of a trace.
TEST(MonitorTrace, CommentsAndBlankLinesAreSkipped) {
    for (const char* line : {"", "\n", "   ", "# ZEPH link trace", "  # indented comment"}) {
        TraceEntry entry;
        std::string error;
        EXPECT_EQ(ParseTraceLine(line, entry, error), TraceLineType::Skip) << line;
    }
}

// The wall clock at time 0: written and read back to the microsecond (the
// figures are Python's datetime's, since 1970 in UTC); any other comment,
// one that only looks like a start included, is no start.
TEST(MonitorTrace, AStartLineGivesTheWallClockAtTimeZero) {
    // One table serves both outcomes: NoStart in the second field means that the line must be
    // refused.
    struct Case {
        const char* line;
        Micros wallClock; // NoStart: not a start line
    };
    // The dates try the calendar: 29 February is taken in 2024 and refused in 2023, and hour 24 is
    // refused. The six decimals are required, nothing may follow the Z but a line end, and a start
    // after a record's bytes is only that record's comment.
    const Case cases[] = {
        {"# started: 2027-01-04T05:33:44.123456Z", 1'799'040'824'123'456},
        {"# started: 1970-01-01T00:00:00.000000Z", 0},
        {"# started: 2024-02-29T23:59:59.999999Z\r", 1'709'251'199'999'999},
        {"#started: 2000-03-01T00:00:00.000001Z", 951'868'800'000'001},
        {"# started: 2023-02-29T00:00:00.000000Z", NoStart},
        {"# started: 2027-01-04T24:00:00.000000Z", NoStart},
        {"# started: 2027-01-04T05:33:44Z", NoStart},
        {"# started: 2027-01-04 05:33:44.123456", NoStart},
        {"# started: yesterday", NoStart},
        {"# started: 2027-01-04T05:33:44.123456Z and more", NoStart},
        {"# ZEPH link trace: TIME DIR BYTES # MEANING", NoStart},
        {"0.000 rx 82 # started: 2027-01-04T05:33:44.123456Z", NoStart},
    };
    for (const Case& c : cases) {
        Micros wallClock = NoStart;
        // The result says whether the line is a start; the time is looked at only when it should
        // be one.
        EXPECT_EQ(ParseTraceStart(c.line, wallClock), c.wallClock != NoStart) << c.line;
        if (c.wallClock != NoStart) {
            EXPECT_EQ(wallClock, c.wallClock) << c.line;
            // TraceStartComment gives the text without the # and the space, so the comparison
            // skips two characters, or one for the case written without a space. The 36 characters
            // are the 9 of the word, colon and space and the 27 of the date and time, which also
            // leaves out a trailing carriage return.
            EXPECT_EQ(TraceStartComment(c.wallClock),
                      std::string(c.line).substr(c.line[1] == ' ' ? 2 : 1, 36))
                << c.line;
        }
    }
}

// The start belongs to the whole text, not to a record. Without a start line it stays NoStart and
// the text still reads, and a later comment that is no valid start does not undo the one already
// found.
TEST(MonitorTrace, ATraceKeepsItsStartAndAnOldOneHasNone) {
    const std::string records = "0.000 rx 82 E5 01 0A 4B 83\n1.000 rx 82 E5 01 0A 4B 83\n";
    struct Case {
        std::string text;
        Micros start;
    };
    const Case cases[] = {
        {"# ZEPH link trace\n# started: 2027-01-04T05:33:44.123456Z\n" + records, 1'799'040'824'123'456},
        {"# ZEPH link trace\n" + records, NoStart},
        {"# started: 2027-01-04T05:33:44.123456Z\n" + records + "# started: yesterday\n",
         1'799'040'824'123'456},
    };
    for (const Case& c : cases) {
        TraceFileLines lines;
        std::string warning, error;
        ASSERT_TRUE(ParseTraceText(c.text, "t.trace", lines, warning, error)) << error;
        // Heading and start lines are comments, so the two records are all that is counted.
        EXPECT_EQ(lines.Size(), 2u);
        EXPECT_EQ(lines.Start(), c.start) << c.text;
    }
}

// The words are judged from left to right, and the message quotes the first one that fails. A
// fourth decimal would be finer than a microsecond and is refused, not rounded; twenty nines
// exceed what 64 bits hold and must be refused, not wrapped.
TEST(MonitorTrace, ABadLineSaysWhatIsWrong) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"12.3456 rx 82", "bad time '12.3456'"},
        {"-1.000 rx 82", "bad time '-1.000'"},
        {"1e3 rx 82", "bad time '1e3'"},
        {"12. rx 82", "bad time '12.'"},
        {"99999999999999999999 rx 82", "bad time '99999999999999999999'"},
        {"1.000 up 82", "unknown direction 'up' (rx or tx)"},
        {"1.000 RX 82", "unknown direction 'RX' (rx or tx)"},
        {"1.000", "no direction (rx or tx)"},
        {"1.000 rx 8G", "bad hex byte '8G'"},
        {"1.000 rx 820", "bad hex byte '820'"},
        {"1.000 rx # only a comment", "no bytes"},
    };
    // The message is compared in full, as it is what the user sees of a bad line.
    for (const auto& c : cases) {
        TraceEntry entry;
        std::string error;
        EXPECT_EQ(ParseTraceLine(c.line, entry, error), TraceLineType::Bad) << c.line;
        EXPECT_EQ(error, c.error);
    }
}

TEST(MonitorTrace, LinesOfEveryShapeReadAsTheySay) {
    // Records as the writer writes them are read in one pass, and anything
    // unusual by the longer way: lines on the border between the two.
    const struct {
        // The bad pairs near the table's end use the characters next to the hex digits in ASCII: /
        // is just before 0, : just after 9, @ just before A, the backquote just before a, and g
        // just after f. A range check that is off by one at these borders would let them through.
        const char* line;
        TraceLineType type;
        Micros time;
        Direction direction;
        // The bytes this line adds. Empty for a skipped or bad line, and checked for these too.
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"1.000 rx 82#x", TraceLineType::Record, 1000, Direction::Rx, {0x82}, ""},
        {"1.000 tx 82 E5#", TraceLineType::Record, 1000, Direction::Tx, {0x82, 0xE5}, ""},
        {"1.000 rx 82\t83 \t 0a", TraceLineType::Record, 1000, Direction::Rx, {0x82, 0x83, 0x0A}, ""},
        {"1.000 rx\t82", TraceLineType::Record, 1000, Direction::Rx, {0x82}, ""},
        {"1.000\trx 82", TraceLineType::Record, 1000, Direction::Rx, {0x82}, ""},
        {"1.000   rx    82     ", TraceLineType::Record, 1000, Direction::Rx, {0x82}, ""},
        {"1.000 rx aB Cd ef", TraceLineType::Record, 1000, Direction::Rx, {0xAB, 0xCD, 0xEF}, ""},
        {"1.000 rx 01 02 03 04\t05 06 07 08 09 0A # x",
         TraceLineType::Record,
         1000,
         Direction::Rx,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         ""},
        {"1.000 rx 82\r", TraceLineType::Record, 1000, Direction::Rx, {0x82}, ""},
        {"1.000 rx 82 \r\n", TraceLineType::Record, 1000, Direction::Rx, {0x82}, ""},
        {"1.000 rx 82\r# x", TraceLineType::Record, 1000, Direction::Rx, {0x82}, ""},
        {"1.5 rx 00", TraceLineType::Record, 1500, Direction::Rx, {0x00}, ""},
        {"1.05 rx FF", TraceLineType::Record, 1050, Direction::Rx, {0xFF}, ""},
        {"0 rx 00", TraceLineType::Record, 0, Direction::Rx, {0x00}, ""},
        {"007.010 rx 00", TraceLineType::Record, 7010, Direction::Rx, {0x00}, ""},
        {"999999999999999.999 rx 01", TraceLineType::Record, 999999999999999999, Direction::Rx, {0x01}, ""},
        {"#1.000 rx 82", TraceLineType::Skip, 0, Direction::Rx, {}, ""},
        {"\t\r\n", TraceLineType::Skip, 0, Direction::Rx, {}, ""},
        {"1000000000000000 rx 01", TraceLineType::Bad, 0, Direction::Rx, {}, "bad time '1000000000000000'"},
        {"1.000x rx 82", TraceLineType::Bad, 0, Direction::Rx, {}, "bad time '1.000x'"},
        {"1..0 rx 82", TraceLineType::Bad, 0, Direction::Rx, {}, "bad time '1..0'"},
        {".5 rx 82", TraceLineType::Bad, 0, Direction::Rx, {}, "bad time '.5'"},
        {"1.000# rx 82", TraceLineType::Bad, 0, Direction::Rx, {}, "no direction (rx or tx)"},
        {"1.000 rx# 82", TraceLineType::Bad, 0, Direction::Rx, {}, "no bytes"},
        {"1.000 rxx 82", TraceLineType::Bad, 0, Direction::Rx, {}, "unknown direction 'rxx' (rx or tx)"},
        {"1.000 ix 82", TraceLineType::Bad, 0, Direction::Rx, {}, "unknown direction 'ix' (rx or tx)"},
        {"1.000 rx 82 E50 83", TraceLineType::Bad, 0, Direction::Rx, {}, "bad hex byte 'E50'"},
        {"1.000 rx 8283", TraceLineType::Bad, 0, Direction::Rx, {}, "bad hex byte '8283'"},
        {"1.000 rx 82 \r 83", TraceLineType::Bad, 0, Direction::Rx, {}, "bad hex byte '\\x0d'"},
        {"1.000 rx 82 8", TraceLineType::Bad, 0, Direction::Rx, {}, "bad hex byte '8'"},
        {"1.000 rx 82 8 # x", TraceLineType::Bad, 0, Direction::Rx, {}, "bad hex byte '8'"},
        {"1.000 rx 82 G0 83", TraceLineType::Bad, 0, Direction::Rx, {}, "bad hex byte 'G0'"},
        {"1.000 rx 82 E5 04 0G 01 77 83 # x", TraceLineType::Bad, 0, Direction::Rx, {}, "bad hex byte '0G'"},
        {"1.000 rx 82\r 83", TraceLineType::Bad, 0, Direction::Rx, {}, "bad hex byte '82\\x0d'"},
        {"1.000 rx 82 /0", TraceLineType::Bad, 0, Direction::Rx, {}, "bad hex byte '/0'"},
        {"1.000 rx 82 :0", TraceLineType::Bad, 0, Direction::Rx, {}, "bad hex byte ':0'"},
        {"1.000 rx 82 @A", TraceLineType::Bad, 0, Direction::Rx, {}, "bad hex byte '@A'"},
        {"1.000 rx 82 `a", TraceLineType::Bad, 0, Direction::Rx, {}, "bad hex byte '`a'"},
        {"1.000 rx 82 Fg", TraceLineType::Bad, 0, Direction::Rx, {}, "bad hex byte 'Fg'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // What the reader of many lines adds after bytes it already holds.
        Micros time = 0;
        Direction direction = Direction::Rx;
        Bytes bytes{0x55};
        std::string error;
        // This form of ParseTraceLine takes the fields one by one and appends to the bytes given,
        // where the other fills a TraceEntry.
        ASSERT_EQ(ParseTraceLine(c.line, time, direction, bytes, error), c.type) << error;
        EXPECT_EQ(error, c.error);
        // The byte already held must stay in front, and a bad line must leave nothing of its own
        // behind: in 82 E5 04 0G three good bytes come before the bad one, yet the result is still
        // 0x55 alone.
        Bytes expected{0x55};
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(bytes, expected);
        // Time and direction count for a record alone; in the other rows of the table they are
        // fillers.
        if (c.type != TraceLineType::Record) continue;
        EXPECT_EQ(time, c.time);
        EXPECT_EQ(direction, c.direction);
    }
}

// Reads in binary mode, so line ends arrive as they were written. A file that does not open gives
// an empty string, which the caller notices as missing records.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Follows records through TraceWriter to disk and back line by line with ParseTraceLine, so that
// the writer is tested without ReadTraceFile.
TEST(MonitorTrace, AWrittenTraceReadsBackRecordForRecord) {
    const std::string path = testing::TempDir() + "monitor_trace_test_" + std::to_string(getpid()) + ".trace";
    // Two loose bytes follow the transmission, so that the trace holds more than well-formed
    // frames.
    const Bytes stream = Join({Transmission(zeph::AttitudeAddress, {53, 9, 0xF4, 0x01}), {0x01, 0x02}});
    std::vector<Record> records = Decode(Direction::Tx, stream);
    // Gives the records the times 0, 1001, 2002 and so on, written as 0.000, 1.001, 2.002:
    // different for each record, and in need of the decimals to come back exact.
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].time = static_cast<Micros>(i) * 1001;
    {
        TraceWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Open(path, "the bench's start", error)) << error;
        for (const Record& r : records)
            writer.Write(r);
        // The file is read after a successful Close; before that, some of the text may not have
        // reached it.
        ASSERT_TRUE(writer.Close(error)) << error;
    }
    std::istringstream text(ReadFile(path));
    std::vector<TraceEntry> read;
    std::string line;
    bool sawOrigin = false;
    while (std::getline(text, line)) {
        // The origin given to Open must appear somewhere in the file. As no line may be bad, the
        // one that holds it must also be readable.
        sawOrigin = sawOrigin || line.find("the bench's start") != std::string::npos;
        TraceEntry entry;
        std::string error;
        const TraceLineType type = ParseTraceLine(line, entry, error);
        ASSERT_NE(type, TraceLineType::Bad) << line << ": " << error;
        if (type == TraceLineType::Record) read.push_back(entry);
    }
    EXPECT_TRUE(sawOrigin);
    // Stops here when the counts differ, as the loop below indexes both lists by the same number.
    ASSERT_EQ(read.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(read[i].time, records[i].time);
        EXPECT_EQ(read[i].direction, Direction::Tx);
        EXPECT_EQ(read[i].bytes, records[i].bytes);
    }
    std::remove(path.c_str());
}

// A failed Open gives the path and the system's reason, and leaves the writer closed.
TEST(MonitorTrace, ATraceThatCannotBeWrittenSaysSo) {
    TraceWriter writer;
    std::string error;
    EXPECT_FALSE(writer.Open("/nonexistent-folder/x.trace", "start", error));
    EXPECT_EQ(error, "cannot write the trace /nonexistent-folder/x.trace: No such file or directory");
    EXPECT_FALSE(writer.IsOpen());
}

TEST(MonitorTrace, ATraceIsReadOnlyAsFarAsItCanGo) {
    // A device without an end, a FIFO without a writer, a file one byte too
    // long, and what does not read: each refused at once with one line.
    // Named for this process: test runs elsewhere on the machine share the folder.
    const std::string base = ::testing::TempDir() + "monitor_" + std::to_string(getpid());
    const std::string large = base + "_large.trace";
    // The file must exist before truncate can lengthen it, and the temporary stream closes it at
    // the end of this statement. Truncate then sets the size without writing a gigabyte of data.
    std::ofstream(large).put('#');
    ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(MaxTraceBytes + 1)), 0);
    const std::string fifo = base + "_fifo.trace";
    // An ordinary open of a FIFO for reading waits until a writer comes, so a reader that did not
    // refuse it would hang this test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string limit = ": longer than 1024 MB, the most a trace may hold";
    const struct {
        // The path is what is opened; the messages carry the name given beside it, here t.
        std::string path;
        std::string error;
    } cases[] = {
        {"/dev/zero", "cannot read the trace t: is a device, not a regular file"},
        {fifo, "cannot read the trace t: is a FIFO, not a regular file"},
        {large, "cannot read the trace t" + limit},
        {"/", "cannot read the trace t: is a folder"},
        {"/nonexistent-folder/x.trace", "cannot read the trace t: No such file or directory"},
    };
    for (const auto& c : cases) {
        TraceFileLines lines;
        std::string warning;
        std::string error;
        EXPECT_FALSE(ReadTraceFile(c.path, "t", lines, warning, error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    std::remove(large.c_str());
    std::remove(fifo.c_str());
}

// A missing line end is the sign of a cut. The last line is left out even when it reads well,
// since 2.000 rx 82 E5 may have lost further bytes; what remains is still a good trace, so this is
// a warning and not an error.
TEST(MonitorTrace, ACutLastLineIsLeftOutWithAWarningWhereverItIsCut) {
    // What a recording stopped by a full disk or a kill leaves behind.
    const std::string whole = "# heading\n1.000 rx 82 E5\n";
    const struct {
        std::string text;
        std::size_t records;
        std::string warning;
    } cases[] = {
        {whole, 1, ""},
        {whole + "2.000 rx 82 E", 1, "t:3: the last line has no line end (a recording cut short?); left out"},
        {whole + "2.000 rx 82 E5", 1,
         "t:3: the last line has no line end (a recording cut short?); left out"},
        {whole + "2.000 rx 82 E5 # compass sen", 1,
         "t:3: the last line has no line end (a recording cut short?); left out"},
        {whole + "2.0", 1, "t:3: the last line has no line end (a recording cut short?); left out"},
        {whole + "  ", 1, ""},
        {"1.000 rx 82", 0, "t:1: the last line has no line end (a recording cut short?); left out"},
    };
    for (const auto& c : cases) {
        TraceFileLines lines;
        std::string warning;
        std::string error;
        ASSERT_TRUE(ParseTraceText(c.text, "t", lines, warning, error)) << c.text << ": " << error;
        EXPECT_EQ(lines.Size(), c.records) << c.text;
        EXPECT_EQ(warning, c.warning) << c.text;
        // The last case keeps no record, so there is no first line to look at.
        if (!lines.Empty()) {
            EXPECT_EQ(BytesOf(lines[0]), (Bytes{0x82, 0xE5})) << c.text;
        }
    }
}

TEST(MonitorTrace, AFileReadInPiecesGivesWhatItsWholeTextGives) {
    // Records whose lines are of every length up to some hundred bytes, so
    // that the file's 64 KB pieces end inside lines, at line ends and on the
    // last line; a file of 3,000 records is some 4 pieces.
    std::string text = "# a trace read in pieces\n";
    const int records = 3000;
    for (int i = 0; i < records; ++i) {
        // Even records have three bytes and odd ones six, and the comment grows from 0 to 96
        // letters. As 97 is odd, the two patterns together repeat only after 194 records, which
        // spreads the line ends over many offsets within a piece.
        text += std::to_string(i) + ".000 rx 82 E5 " + (i % 2 == 0 ? "0A" : "01 0A 4B 83") + " # " +
                std::string(static_cast<std::size_t>(i % 97), 'm') + "\n";
    }
    const std::string path = ::testing::TempDir() + "monitor_pieces_" + std::to_string(getpid()) + ".trace";
    const struct {
        const char* name;
        std::string text;
        std::size_t records; // 0: a bad line
        // The text is cut at 70,000 characters, beyond the first 65,536. With n line ends before
        // the cut, the line cut there is n + 1 and the bad one n + 2. The cut line must itself be
        // readable, or the error would name it instead; mind this when changing the text or the
        // cut.
        int badLine;         // where the bad line is, counted from 1
    } cases[] = {
        {"whole", text, records, 0},
        {"a cut last line", text + "3000.000 rx 82 E5 0", records, 0},
        {"a bad line after the first piece", text.substr(0, 70000) + "\nnot a record\n", 0,
         1 + static_cast<int>(std::count(text.begin(), text.begin() + 70000, '\n')) + 1},
    };
    for (const auto& c : cases) {
        // Replaces the file of the case before, and closes it at the end of the statement, so the
        // reader below finds the whole text.
        std::ofstream(path, std::ios::binary) << c.text;
        TraceFileLines read;
        std::string readWarning;
        std::string readError;
        const bool readOk = ReadTraceFile(path, "t", read, readWarning, readError);
        TraceFileLines parsed;
        std::string parsedWarning;
        std::string parsedError;
        // Parses the same text under the same name, so that errors and warnings can be compared
        // word for word, line numbers included.
        const bool parsedOk = ParseTraceText(c.text, "t", parsed, parsedWarning, parsedError);
        EXPECT_EQ(readOk, c.records > 0) << c.name << ": " << readError;
        EXPECT_EQ(readOk, parsedOk) << c.name;
        EXPECT_EQ(readError, parsedError) << c.name;
        EXPECT_EQ(readWarning, parsedWarning) << c.name;
        if (c.records == 0) {
            // The first word of a line is taken as its time, hence the complaint about 'not'.
            // There are no records to compare in this case.
            EXPECT_EQ(readError, "t:" + std::to_string(c.badLine) + ": bad time 'not'");
            continue;
        }
        ASSERT_EQ(read.Size(), c.records) << c.name;
        ASSERT_EQ(parsed.Size(), c.records) << c.name;
        for (std::size_t i = 0; i < c.records; ++i) {
            EXPECT_EQ(read[i].line, static_cast<int>(i) + 2) << c.name;
            EXPECT_EQ(read[i].time, static_cast<Micros>(i) * 1000) << c.name;
            // Must match the bytes written into the text above for even and odd records.
            const Bytes written =
                i % 2 == 0 ? Bytes{0x82, 0xE5, 0x0A} : Bytes{0x82, 0xE5, 0x01, 0x0A, 0x4B, 0x83};
            EXPECT_EQ(BytesOf(read[i]), written) << c.name << " record " << i;
            EXPECT_EQ(BytesOf(read[i]), BytesOf(parsed[i])) << c.name << " record " << i;
        }
    }
    std::remove(path.c_str());
}

TEST(MonitorTrace, WordsAndNamesFromATraceReachMessagesEscaped) {
    // An escape sequence would retitle or clear the terminal, a NUL cut the message.
    using namespace std::string_literals;
    const struct {
        // Held as a std::string because one case contains a NUL: its s suffix keeps the text
        // whole, where a plain literal would end at the NUL.
        std::string text;
        std::string name;
        std::string error;
    } cases[] = {
        {"1.000 rx \x1b]0;owned\x07\n", "t", "t:1: bad hex byte '\\x1b]0;owned\\x07'"},
        {"1.000 rx 8\0G\n"s, "t", "t:1: bad hex byte '8\\x00G'"},
        {"\x1b[2J rx 82\n", "t", "t:1: bad time '\\x1b[2J'"},
        {"1.000 \x1b[2J 82\n", "t", "t:1: unknown direction '\\x1b[2J' (rx or tx)"},
        {"1.000 rx zz\n", "a\x1b[2Jb", "a\\x1b[2Jb:1: bad hex byte 'zz'"},
    };
    for (const auto& c : cases) {
        TraceFileLines lines;
        std::string warning;
        std::string error;
        // A control byte appears as a backslash, x and two hex digits, in the quoted word as well
        // as in the trace's name: the byte 0x1b becomes the four characters \x1b.
        EXPECT_FALSE(ParseTraceText(c.text, c.name, lines, warning, error));
        EXPECT_EQ(error, c.error);
    }
    TraceFileLines lines;
    std::string warning;
    std::string error;
    // The same holds for a file that does not open, where the name is the only foreign text in the
    // message.
    EXPECT_FALSE(
        ReadTraceFile("/nonexistent-folder/\x1b[2J", "/nonexistent-folder/\x1b[2J", lines, warning, error));
    EXPECT_EQ(error, "cannot read the trace /nonexistent-folder/\\x1b[2J: No such file or directory");
}

} // namespace
} // namespace monitor::test
