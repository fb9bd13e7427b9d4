// Replaying a line trace into the bench, in the bench's virtual time.
//
// How trace time meets the bench: the replay has a clock in trace time. It
// starts at the replay's first moment (`from`, else its first record) in the
// pass that runs the replay line, and moves on by one frame period, 40 ms,
// with every event-processing pass after that (splash frames, run-loop frames
// and the steps of a command exchange's wait alike). Each pass, before the
// script's lines, the replay hands over, in trace-time order, what has come
// due by its clock: the received bytes of each `rx` record, as one receive
// event, and one timer tick at every whole multiple of 100 ms of trace time.
// A byte recorded at 1234.567 ms therefore arrives in the pass whose clock is
// the first at or after it and after the tick of 1200 ms and before that of
// 1300 ms, as it did live when the timer's ticks fell on the trace's
// hundreds of milliseconds (the bench's own traces); on a paced line it
// goes on the wire then, and reaches the unit as its stop bit ends, in a
// later pass (hosting/unit_line.h). The replay ends at `to`,
// else at its last record; while it plays its ticks are the timer's. While
// no loop runs (the instrument is off) there are no passes, and the clock
// stands still.
//
// With check, every byte the instrument sends from the replay's start on is
// compared with the trace's `tx` bytes in order; the first difference is
// reported, and the replay checks nothing more after it.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/types.h"
#include "core/host.h"
#include "monitor/trace_file.h"

namespace zeph::bench {

inline constexpr std::int64_t ReplayPassUs = std::int64_t{FramePeriodMs} * 1000; // one event-processing pass
inline constexpr std::int64_t ReplayTickUs = std::int64_t{TimerPeriodMs} * 1000; // one timer tick
inline constexpr std::int64_t ReplayNoEnd = std::numeric_limits<std::int64_t>::max();

// The trace a replay line plays, read and checked with the script.
struct ReplaySource {
    std::string name; // as the script gives it, for messages
    monitor::TraceFileLines lines;
    std::string warning; // from reading the trace, or ""
    std::int64_t fromUs = 0;
    std::int64_t toUs = ReplayNoEnd;
    bool check = false;
};

// A difference between the trace's tx side and what the instrument sent.
struct ReplayMismatch {
    std::int64_t timeUs = 0;    // of the record that holds the expected byte, else the replay's clock
    int line = 0;               // of that record; 0 when the trace has nothing more
    std::optional<u8> expected; // none: the trace has nothing more to send
    std::optional<u8> sent;     // none: the instrument never sent it
};

// Where a replay hands its ticks and bytes.
class ReplaySink {
  public:
    virtual void Tick() = 0;
    virtual void Receive(std::span<const u8> bytes) = 0;

  protected:
    ~ReplaySink() = default;
};

class Replay {
  public:
    // Plays the records whose time lies in [fromUs, toUs]; the records are in
    // time order. The replay ends at toUs, or at its last record's time when
    // toUs is ReplayNoEnd.
    Replay(const monitor::TraceFileLines& lines, std::int64_t fromUs, std::int64_t toUs, bool check);
    explicit Replay(const ReplaySource& source)
        : Replay(source.lines, source.fromUs, source.toUs, source.check) {}

    // The replay line runs: hands over what is due at the first moment.
    void Start(ReplaySink& sink);
    // One pass later: the clock moves on by ReplayPassUs.
    void Pass(ReplaySink& sink);
    // The clock has reached the end: nothing more comes, and sent bytes
    // beyond the trace's are no longer differences.
    bool Finished() const { return clock_ >= end_; }
    std::int64_t ClockUs() const { return clock_; }

    // A byte the instrument sent; returns the first difference when this is it.
    std::optional<ReplayMismatch> Sent(u8 b);
    // The script has ended: a tx byte of the trace that never came is a difference.
    std::optional<ReplayMismatch> Ended();

  private:
    void DeliverDue(ReplaySink& sink);

    struct Expected {
        u8 byte;
        std::size_t record; // in lines_
    };

    const monitor::TraceFileLines* lines_;
    std::vector<std::size_t> rx_; // in range, in order, as places in *lines_
    std::vector<Expected> tx_;    // in range, flattened
    std::size_t nextRx_ = 0;
    std::size_t nextTx_ = 0;
    std::int64_t clock_;
    std::int64_t nextTickUs_;
    std::int64_t end_;
    bool check_;
    bool failed_ = false;
};

} // namespace zeph::bench
