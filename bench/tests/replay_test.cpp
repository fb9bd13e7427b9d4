// The replay's clock: which pass and after how many ticks each received
// record arrives, the stretch from..to, and the check of the sent bytes.
#include <gtest/gtest.h>

#include <string>

#include "bench/replay.h"

namespace zeph::bench {
namespace {

// These tests drive Replay directly, without the instrument, on traces built in memory with times
// in microseconds. Play starts a replay and runs passes until it is finished, while a Recorder
// notes the pass and tick count at which each record arrives. The check tests instead feed bytes
// to Sent and ask Ended what is still owed. A mismatch with both bytes is a changed byte, one
// without a sent byte is a missing one, and one without an expected byte is one too many.
constexpr std::int64_t Ms = 1000;

struct Line {
    std::int64_t timeUs;
    monitor::Direction direction;
    std::vector<u8> bytes;
    int line;
};
Line Rx(std::int64_t timeUs, std::vector<u8> bytes, int line = 0) {
    return {timeUs, monitor::Direction::Rx, std::move(bytes), line};
}
Line Tx(std::int64_t timeUs, std::vector<u8> bytes, int line = 0) {
    return {timeUs, monitor::Direction::Tx, std::move(bytes), line};
}
// Keeps the order given, which decides between records of the same time.
monitor::TraceFileLines Lines(const std::vector<Line>& lines) {
    monitor::TraceFileLines read;
    for (const Line& l : lines)
        read.Add(l.timeUs, l.direction, l.bytes, l.line);
    return read;
}

// Writes down, pass by pass, what the replay hands over.
struct Recorder : ReplaySink {
    // Set by Play, not by the recorder, so it must be raised before the pass whose arrivals it
    // labels.
    int pass = 0;
    int ticks = 0;
    struct Arrival {
        int pass;
        // Taken at the moment of arrival, so a tick due at the same time counts if it was handed
        // over first.
        int ticksBefore;
        std::vector<u8> bytes;
    };
    std::vector<Arrival> arrivals;
    void Tick() override { ++ticks; }
    void Receive(std::span<const u8> bytes) override {
        // Copies the bytes, since a span does not own them and the tests read them after the
        // replay has ended.
        arrivals.push_back({pass, ticks, std::vector<u8>(bytes.begin(), bytes.end())});
    }
};

// Runs the replay to its end; pass 0 is the one that starts it.
Recorder Play(Replay& replay) {
    Recorder r;
    // Start already hands over what is due at the first moment, which is why such records carry
    // pass 0.
    replay.Start(r);
    while (!replay.Finished()) {
        ++r.pass;
        replay.Pass(r);
    }
    return r;
}

// A pass covers 40 ms, so the expected pass is the time since from divided by 40 ms, rounded up.
// Ticks fall on multiples of 100 ms of trace time, not of time since from.
struct ArrivalCase {
    std::int64_t fromUs;
    std::int64_t timeUs;
    int pass;        // counted from the pass that runs the replay line
    int ticksBefore; // ticks handed over before it
};

class ReplayArrival : public testing::TestWithParam<ArrivalCase> {};

TEST_P(ReplayArrival, LandsInThePassAndTickOfItsTime) {
    const ArrivalCase& c = GetParam();
    const monitor::TraceFileLines records = Lines({Rx(c.timeUs, {0x55})});
    Replay replay(records, c.fromUs, ReplayNoEnd, false);
    const Recorder r = Play(replay);
    // Stops before the indexing below if the record never arrived or came twice.
    ASSERT_EQ(r.arrivals.size(), 1u);
    EXPECT_EQ(r.arrivals[0].pass, c.pass);
    EXPECT_EQ(r.arrivals[0].ticksBefore, c.ticksBefore);
}

// For example, from 250 ms to 1000 ms is 750 ms, or 18.75 passes, so the record lands in pass 19.
// The ticks at 300, 400 and on to 1000 ms make 8 before it.
INSTANTIATE_TEST_SUITE_P(Clock, ReplayArrival,
                         testing::Values(ArrivalCase{0, 0, 0, 0},                  // at once
                                         ArrivalCase{0, 1, 1, 0},                  // the next pass
                                         ArrivalCase{0, 40 * Ms, 1, 0},            //
                                         ArrivalCase{0, 40 * Ms + 1, 2, 0},        //
                                         ArrivalCase{0, 99 * Ms + 999, 3, 0},      // just before a tick
                                         ArrivalCase{0, 100 * Ms, 3, 1},           // a tick goes first
                                         ArrivalCase{0, 1234 * Ms + 567, 31, 12},  //
                                         ArrivalCase{250 * Ms, 250 * Ms, 0, 0},    // from: the first moment
                                         ArrivalCase{250 * Ms, 299 * Ms, 2, 0},    //
                                         ArrivalCase{250 * Ms, 300 * Ms, 2, 1},    // ticks stay on 100s
                                         ArrivalCase{250 * Ms, 1000 * Ms, 19, 8}), //
                         [](const testing::TestParamInfo<ArrivalCase>& param) {
                             // Uses both times in the name, as gtest needs each one to be unique
                             // and several cases share a from.
                             return "From" + std::to_string(param.param.fromUs) + "At" +
                                    std::to_string(param.param.timeUs);
                         });

// Both limits are inclusive: the record at 50 ms plays and the one at 51 ms does not. The Tx
// record at 20 ms lies within the stretch but is never handed over.
TEST(Replay, PlaysOnlyTheRxRecordsFromTo) {
    const monitor::TraceFileLines records = Lines({Rx(10 * Ms, {1}), Tx(20 * Ms, {2}), Rx(30 * Ms, {3}),
                                                   Rx(30 * Ms, {4}), Rx(50 * Ms, {5}), Rx(51 * Ms, {6})});
    Replay replay(records, 20 * Ms, 50 * Ms, false);
    const Recorder r = Play(replay);
    ASSERT_EQ(r.arrivals.size(), 3u);
    EXPECT_EQ(r.arrivals[0].bytes, std::vector<u8>{3});
    EXPECT_EQ(r.arrivals[1].bytes, std::vector<u8>{4}); // same time: trace order
    EXPECT_EQ(r.arrivals[2].bytes, std::vector<u8>{5});
    // The clock stops at to, although a full pass from 20 ms would have reached 60 ms.
    EXPECT_EQ(replay.ClockUs(), 50 * Ms);
}

TEST(Replay, TicksOnUntilAToBeyondTheLastRecord) {
    const monitor::TraceFileLines records = Lines({Rx(0, {1})});
    Replay replay(records, 0, 1000 * Ms, false);
    const Recorder r = Play(replay);
    // The end moment counts as well: the tenth tick falls on 1000 ms itself, in pass 1000 / 40 =
    // 25.
    EXPECT_EQ(r.ticks, 10);
    EXPECT_EQ(r.pass, 25);
}

TEST(Replay, EndsAtItsLastRecordAndThenHandsOverNothing) {
    const monitor::TraceFileLines records = Lines({Rx(0, {1}), Rx(130 * Ms, {2})});
    Replay replay(records, 0, ReplayNoEnd, false);
    Recorder r = Play(replay);
    // 130 ms is 3.25 passes, rounded up to 4, with the single tick at 100 ms.
    EXPECT_EQ(r.pass, 4);
    EXPECT_EQ(r.ticks, 1);
    // A fifth pass would span up to 200 ms, where the next tick would be due, so an unchanged
    // count shows that a finished replay no longer ticks.
    replay.Pass(r);
    EXPECT_EQ(r.ticks, 1);
    EXPECT_EQ(r.arrivals.size(), 2u);
}

// The display's claim byte and its frame as two records, the way a trace
// splits them.
const monitor::TraceFileLines Sent =
    Lines({Rx(0, {0x82}), Tx(100 * Ms, {0xE5}, 7),
           Tx(100 * Ms, {0x82, 0xE4, 0x02, 0x34, 0x01, 0x76, 0x83}, 8), Rx(400 * Ms, {0x83})});
const std::vector<u8> SentBytes{0xE5, 0x82, 0xE4, 0x02, 0x34, 0x01, 0x76, 0x83};

TEST(ReplayCheck, BytesAsInTheTraceAreNoDifference) {
    Replay replay(Sent, 0, ReplayNoEnd, true);
    Recorder r;
    replay.Start(r);
    // All bytes go in before the first pass, though the trace has them at 100 ms: Sent compares
    // their order and values, not their times.
    for (u8 b : SentBytes)
        EXPECT_FALSE(replay.Sent(b).has_value());
    EXPECT_FALSE(replay.Ended().has_value());
}

TEST(ReplayCheck, AChangedByteNamesItsRecordAndBothBytes) {
    Replay replay(Sent, 0, ReplayNoEnd, true);
    std::vector<u8> changed = SentBytes;
    changed[5] = 0x02; // the 01 of the command
    std::optional<ReplayMismatch> found;
    for (u8 b : changed)
        if (auto m = replay.Sent(b)) {
            EXPECT_FALSE(found.has_value()) << "only the first difference is reported";
            found = m;
        }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->timeUs, 100 * Ms);
    EXPECT_EQ(found->line, 8);
    EXPECT_EQ(found->expected, std::optional<u8>(0x01));
    EXPECT_EQ(found->sent, std::optional<u8>(0x02));
    // The difference has been reported already, and all eight bytes were sent, so the end adds
    // nothing.
    EXPECT_FALSE(replay.Ended().has_value());
}

TEST(ReplayCheck, AByteMoreWhilePlayingIsADifferenceButNotAfterTheEnd) {
    Replay playing(Sent, 0, ReplayNoEnd, true);
    for (u8 b : SentBytes)
        playing.Sent(b);
    // All recorded bytes are used up while the replay has not yet ended, so one more has no
    // expected counterpart.
    const std::optional<ReplayMismatch> extra = playing.Sent(0xE5);
    ASSERT_TRUE(extra.has_value());
    EXPECT_FALSE(extra->expected.has_value());
    EXPECT_EQ(extra->sent, std::optional<u8>(0xE5));

    Replay done(Sent, 0, ReplayNoEnd, true);
    for (u8 b : SentBytes)
        done.Sent(b);
    // Plays through to the last record at 400 ms. After that the instrument may send what it
    // likes, as the trace no longer says anything about it.
    Play(done);
    EXPECT_FALSE(done.Sent(0xE5).has_value());
}

TEST(ReplayCheck, BytesNeverSentAreADifferenceAtTheEnd) {
    Replay replay(Sent, 0, ReplayNoEnd, true);
    replay.Sent(0xE5);
    const std::optional<ReplayMismatch> missing = replay.Ended();
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->line, 8);
    EXPECT_EQ(missing->expected, std::optional<u8>(0x82));
    EXPECT_FALSE(missing->sent.has_value());
}

TEST(ReplayCheck, WithoutCheckNothingIsCompared) {
    Replay replay(Sent, 0, ReplayNoEnd, false);
    // With the check on, 00 would differ from the recorded E5, and the end would find bytes
    // missing.
    EXPECT_FALSE(replay.Sent(0x00).has_value());
    EXPECT_FALSE(replay.Ended().has_value());
}

} // namespace
} // namespace zeph::bench
