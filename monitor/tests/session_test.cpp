/*
 * Checks a session, which stamps the bytes of a line with times since its opening, decodes them
 * and tells its listeners. A clock moved by hand makes each time exact. The Log listener writes
 * down the calls in the order they come, while the other tests attach a record keeper or a trace
 * recorder and look at what these have kept. Bytes fed while the line is closed reach nobody.
 */
#include "monitor/session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "monitor/record_keeper.h"
#include "monitor/tests/records.h"
#include "monitor/trace_recorder.h"

namespace monitor::test {
namespace {

// Nine bytes: a body of four and five around it. Tests feed it whole for one record, or only its
// start for a fragment.
const Bytes HeadingFrame = Frame(zeph::DisplayAddress, {50, 0x2C, 0x01, 2});

// A host clock the test moves by hand.
struct HandClock {
    Micros now = 0;
    // The returned reader holds a pointer to this object, so the clock must outlive the session
    // that uses it and must not be moved. In the tests it is declared before the session.
    Clock Reader() {
        return [this] { return now; };
    }
};

// Everything a session tells, one line each.
struct Log : Listener {
    // Calls of all kinds go into one list, so that their order can be compared and not only their
    // content.
    std::vector<std::string> heard;
    void Fed(Direction d, Micros time, const std::uint8_t*, std::size_t count) override {
        heard.push_back("fed " + std::string(DirectionName(d)) + " " + std::to_string(count) + " at " +
                        std::to_string(time));
    }
    void Take(const Record& r) override {
        heard.push_back("record " + Shape(r) + " at " + std::to_string(r.time));
    }
    void Opened(Micros origin) override { heard.push_back("opened at " + std::to_string(origin)); }
    void Closed(Micros at) override { heard.push_back("closed at " + std::to_string(at)); }
};

// The origin is the host's time at Open, 5000, so bytes fed at 7000 are told as 2000 and the close
// at 7500 as 2500. Opened is the exception: it gets the origin on the host's own clock.
TEST(MonitorSession, EveryListenerHearsTheLineOnItsClockFromItsOrigin) {
    HandClock clock;
    clock.now = 5000;
    Session session(clock.Reader(), Session::Line::Closed);
    Log first;
    Log second;
    session.Listen(first);
    session.Listen(second);
    session.Feed(Direction::Rx, HeadingFrame.data(), HeadingFrame.size()); // closed: not heard
    session.Open();
    clock.now = 7000;
    // Three bytes are only the start of the frame, so no record can follow until the line is
    // closed. That record keeps 2000, the time of its last byte, and not the time of the close.
    session.Feed(Direction::Rx, HeadingFrame.data(), 3);
    clock.now = 7500;
    session.Close(); // the half frame is closed before the listeners are told
    session.Feed(Direction::Rx, HeadingFrame.data(), HeadingFrame.size());
    const std::vector<std::string> expected = {
        "opened at 5000",
        "fed rx 3 at 2000",
        "record rx fragment [cut short] 130 229 4 at 2000",
        "closed at 2500",
    };
    EXPECT_EQ(first.heard, expected);
    EXPECT_EQ(second.heard, expected);
}

// A host that takes its bytes in later than they came (the web page, between
// its frames) gives each receive its arrival; the line's times stay in order.
TEST(MonitorSession, BytesTakenInLateAreTimedWhenTheyArrived) {
    HandClock clock;
    clock.now = 10'000;
    Session session(clock.Reader(), Session::Line::Closed);
    Log log;
    session.Listen(log);
    session.Open();
    clock.now = 50'000;
    // The rows build on each other, since the session remembers the last time it told. An arrival
    // is held between that time and now: 25000 would be 15000 after the origin but is raised to
    // 20000, and 90000 would be 80000 but is lowered to 40000.
    const struct {
        Micros arrived; // on the host's clock
        Micros heard;   // since the origin
    } cases[] = {
        {20'000, 10'000},                   // 40 ms before it was taken in
        {30'000, 20'000}, {25'000, 20'000}, // before the last: then
        {5'000, 20'000},                    // before the origin: then too
        {90'000, 40'000},                   // still to come: now
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that the first line is the fed call of this row and the last
        // one its record.
        log.heard.clear();
        session.Feed(Direction::Rx, c.arrived, HeadingFrame.data(), HeadingFrame.size());
        ASSERT_FALSE(log.heard.empty());
        EXPECT_EQ(log.heard[0], "fed rx 9 at " + std::to_string(c.heard)) << c.arrived;
        // The frame's record, timed by its last byte.
        EXPECT_EQ(log.heard.back().rfind("record rx heading + tilt [ok]", 0), 0u) << log.heard.back();
        EXPECT_TRUE(log.heard.back().ends_with(" at " + std::to_string(c.heard))) << log.heard.back();
    }
}

TEST(MonitorSession, ANewLineForgetsWhoWasCommanded) {
    // An acknowledge names no sender: it comes from the sensor last
    // commanded on this line, and a new line has commanded none yet.
    HandClock clock;
    // No state is given here, and the bytes fed before any Open are heard, so a session starts
    // open by default.
    Session session(clock.Reader());
    RecordKeeper kept(10);
    session.Listen(kept);
    const Bytes command = Transmission(zeph::AttitudeAddress, {53, 12});
    const Bytes ack = Frame(zeph::DisplayAddress, {10});
    session.Feed(Direction::Tx, command.data(), command.size());
    session.Feed(Direction::Rx, ack.data(), ack.size());
    // Opening a line that is already open starts a new one, without a Close between.
    session.Open();
    session.Feed(Direction::Rx, ack.data(), ack.size());
    std::size_t dropped = 0;
    const std::vector<Record> records = kept.TakeRecords(dropped);
    // The claim byte and the command are the first two records, so the acknowledges are at 2 and
    // 3.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].from, zeph::AttitudeAddress);
    EXPECT_EQ(records[3].from, NoUnit);
}

TEST(MonitorSession, TheKeeperHoldsTheNewestRecordsAndCountsTheDropped) {
    Session session([] { return Micros(0); });
    RecordKeeper kept(4);
    session.Listen(kept);
    // The loop number is the second body byte, which is index 4 of the frame, so each record can
    // be told from the others. Of 0 to 5 the keeper, with room for four, must have let go of 0 and
    // 1.
    for (std::uint8_t i = 0; i < 6; ++i) {
        const Bytes frame = Frame(zeph::DisplayAddress, {50, i, 0, 1});
        session.Feed(Direction::Rx, frame.data(), frame.size());
    }
    std::size_t dropped = 0;
    const std::vector<Record> records = kept.TakeRecords(dropped);
    EXPECT_EQ(dropped, 2u);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records.front().bytes[4], 2);
    EXPECT_EQ(records.back().bytes[4], 5);
    // Taking the records empties the keeper and starts its count of dropped ones again from zero.
    EXPECT_TRUE(kept.TakeRecords(dropped).empty());
    EXPECT_EQ(dropped, 0u);
}

// The process number keeps test runs that go on at the same time from writing to the same file.
std::string TracePath(const char* name) {
    return testing::TempDir() + "monitor_session_" + name + "_" + std::to_string(getpid()) + ".trace";
}

// The trace's lines without its heading: comments whole, records as their
// time and direction.
std::vector<std::string> TraceLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    // Skips the two heading lines, or fewer if the file ends sooner. A file that cannot be opened
    // gives an empty list.
    for (int heading = 0; heading < 2 && std::getline(in, line); ++heading) {
    }
    while (std::getline(in, line)) {
        TraceEntry e;
        std::string error;
        // Only lines that parse as records are rewritten, to time and direction without their
        // bytes; all others stay as they are.
        if (ParseTraceLine(line, e, error) == TraceLineType::Record) {
            line = TraceTime(e.time) + " " + std::string(DirectionName(e.direction));
        }
        lines.push_back(line);
    }
    return lines;
}

// The trace counts from the first Open, at 5 s, and not from its own start at 1 s. The second Open
// begins a new origin for the session, but the trace goes on: 20 s - 5 s = 15000 ms.
TEST(MonitorSession, ATracesTimesGoOnAcrossAReconnect) {
    HandClock clock;
    clock.now = 1'000'000;
    Session session(clock.Reader(), Session::Line::Closed);
    TraceRecorder trace(TraceRecorder::Notes::LineOpenAndClose);
    const std::string path = TracePath("reconnect");
    std::string error;
    ASSERT_TRUE(trace.Open(path, "the first Connect", error)) << error;
    trace.CountFrom(session);
    session.Listen(trace);
    clock.now = 5'000'000;
    session.Open();
    clock.now = 5'002'000;
    session.Feed(Direction::Rx, HeadingFrame.data(), HeadingFrame.size());
    clock.now = 5'004'000;
    session.Close();
    clock.now = 20'000'000;
    session.Open();
    clock.now = 20'001'000;
    session.Feed(Direction::Rx, HeadingFrame.data(), HeadingFrame.size());
    // Closed before the file is read back, so that all that was recorded is in it.
    ASSERT_TRUE(trace.Close(error)) << error;
    EXPECT_EQ(TraceLines(path), (std::vector<std::string>{
                                    "# connect at 0.000",
                                    "2.000 rx",
                                    "# disconnect at 4.000",
                                    "# connect at 15000.000",
                                    "15001.000 rx",
                                }));
    std::remove(path.c_str());
}

TEST(MonitorSession, ATraceStartedOnAnOpenLineCountsFromItsOrigin) {
    HandClock clock;
    Session session(clock.Reader(), Session::Line::Closed);
    clock.now = 100'000;
    session.Open();
    clock.now = 130'000;
    TraceRecorder trace;
    const std::string path = TracePath("open");
    std::string error;
    ASSERT_TRUE(trace.Open(path, "the Connect", error)) << error;
    // The line was opened before the recorder listened, so it never heard of the origin and must
    // get it from the session. The record at 131 ms then counts from the Open at 100 ms and gets
    // 31 ms, not 1 ms from the start of the trace.
    trace.CountFrom(session);
    session.Listen(trace);
    clock.now = 131'000;
    session.Feed(Direction::Rx, HeadingFrame.data(), HeadingFrame.size());
    clock.now = 140'000;
    // The new line leaves no comment in the trace and does not restart its times: 140.5 ms - 100
    // ms = 40.5 ms.
    session.Open(); // no notes asked for
    clock.now = 140'500;
    session.Feed(Direction::Rx, HeadingFrame.data(), HeadingFrame.size());
    ASSERT_TRUE(trace.Close(error)) << error;
    EXPECT_EQ(TraceLines(path), (std::vector<std::string>{"31.000 rx", "40.500 rx"}));
    std::remove(path.c_str());
}

} // namespace
} // namespace monitor::test
