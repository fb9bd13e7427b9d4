// The tap fed a dump line's bytes at once, each at its own time, writes the
// trace a byte at a time writes: the same records at the same times, with
// the one-wire split's held bytes and the line's idle closing where they
// fall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line/tap.h"
#include "link/tests/test_frames.h"
#include "monitor/trace.h"

namespace {

using monitor::Bytes;
using monitor::Micros;
using monitor::WireMark;
using zeph::test::Frame;
using zeph::test::Join;
using zeph::test::Transmission;

// A line of a dump: bytes from a time on, a byte's time (10 bits at 19200
// baud, rounded) apart, and the wire mark of each (or none).
struct DumpLine {
    Micros time;
    Bytes bytes;
    std::vector<WireMark> marks = {};
};

Micros ByteTime(const DumpLine& l, std::size_t i) {
    return l.time + static_cast<Micros>(i) * 521;
}

std::vector<std::string> ByteByByte(const std::vector<DumpLine>& lines) {
    std::vector<std::string> trace;
    line::Tap tap([&trace](const monitor::Record& r) { trace.push_back(monitor::TraceLine(r)); });
    for (const DumpLine& l : lines)
        for (std::size_t i = 0; i < l.bytes.size(); ++i)
            tap.FeedWire(ByteTime(l, i), &l.bytes[i], 1, l.marks.empty() ? nullptr : &l.marks[i]);
    std::string error;
    EXPECT_TRUE(tap.Finish(error)) << error;
    return trace;
}

std::vector<std::string> LineByLine(const std::vector<DumpLine>& lines) {
    std::vector<std::string> trace;
    line::Tap tap([&trace](const monitor::Record& r) { trace.push_back(monitor::TraceLine(r)); });
    for (const DumpLine& l : lines) {
        std::vector<Micros> times;
        for (std::size_t i = 0; i < l.bytes.size(); ++i)
            times.push_back(ByteTime(l, i));
        tap.FeedWireTimed(times.data(), l.bytes.data(), l.bytes.size(),
                          l.marks.empty() ? nullptr : l.marks.data());
    }
    std::string error;
    EXPECT_TRUE(tap.Finish(error)) << error;
    return trace;
}

// A command from the display (claim byte first) and a sensor's answer.
const Bytes Command = Transmission(228, {53, 12});
const Bytes Answer = Frame(229, {0x10, 0x20, 0x30});
const Bytes Exchange = Join({Command, Answer});

Bytes Part(const Bytes& b, std::size_t from, std::size_t to) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
}

// Many exchanges on one long line: more than the tap's idle interval of
// bytes, the last answer left open partway.
Bytes LongLine() {
    Bytes all;
    for (int i = 0; i < 12; ++i)
        all = Join({all, Exchange});
    return Join({all, Part(Answer, 0, 4)});
}

struct Case {
    const char* name;
    std::vector<DumpLine> lines;
};

const std::vector<Case> Cases = {
    {"whole exchanges a line", {{0, Exchange}, {100'000, Exchange}}},
    // The claim byte held at a line's end until the next line says the frame.
    {"claim byte last on its line", {{0, Part(Exchange, 0, 1)}, {600, Part(Exchange, 1, Exchange.size())}}},
    // Start byte and address held, the length on the next line.
    {"frame's start across lines",
     {{0, Command}, {20'000, Part(Answer, 0, 2)}, {21'100, Part(Answer, 2, Answer.size())}}},
    // Held bytes let go by a pause longer than the decoder's gap.
    {"held start byte, then a pause", {{0, Join({Command, Part(Answer, 0, 2)})}, {400'000, Exchange}}},
    {"a frame cut short by a pause", {{0, Part(Exchange, 0, 9)}, {300'000, Exchange}}},
    // The line idles inside a line while the other direction's frame is open.
    {"a long line, idled inside", {{0, LongLine()}, {900'000, Answer}}},
    {"noise and a marked byte",
     {{0, {1, 2, 3, 0x82}}, {5'000, Exchange, std::vector<WireMark>(Exchange.size(), WireMark::None)}}},
};

TEST(LineTap, BytesOfADumpLineFedAtOnceWriteTheTraceOfOneByOne) {
    auto marked = Cases.back();
    marked.lines.back().marks[3] = WireMark::FramingError;
    std::vector<Case> cases = Cases;
    cases.push_back({"a framing error", marked.lines});
    for (const Case& c : cases) {
        const std::vector<std::string> alone = ByteByByte(c.lines);
        EXPECT_FALSE(alone.empty()) << c.name;
        EXPECT_EQ(LineByLine(c.lines), alone) << c.name;
    }
}

} // namespace
