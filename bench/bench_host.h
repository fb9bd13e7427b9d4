// The instrument's host in the bench: the HostInterface the core calls, in
// virtual time (40 ms a pass, and the timer ticking for every 100 ms that
// waits let pass) or, with --realtime, on the steady clock. It keeps what
// the unit showed and said (the picture last presented, the lamp, the log,
// the bytes sent), the port, the line session that decodes both directions,
// and the clocks with the timer's phase. Whatever drives it (the script's
// interpreter) runs each event-processing pass and hears each sent byte.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/types.h"
#include "bench/bench_port.h"
#include "bench/coverage_recorder.h"
#include "bench/frame_tally.h"
#include "bench/replay.h"
#include "bench/run_options.h"
#include "core/host.h"
#include "hosting/saved_state.h"
#include "hosting/timeline.h"
#include "hosting/unit_line.h"
#include "lcd/framebuffer.h"
#include "monitor/link_health.h"
#include "monitor/record_keeper.h"
#include "monitor/session.h"
#include "monitor/trace_recorder.h"
#include "unit/run_loop.h"

namespace zeph::bench {

class HostDriver {
  public:
    // One event-processing pass of a running loop (the core's ProcessEvents).
    virtual void Pass() = 0;
    // A byte the unit sent: the line has taken it, the port has not yet.
    virtual void Sent(u8 b) = 0;

  protected:
    ~HostDriver() = default;
};

// A replay hands its ticks and received bytes to the host as its sink.
class BenchHost final : public ReplaySink, private hosting::PortEnd {
  public:
    BenchHost(const RunOptions& options, HostDriver& driver);
    BenchHost(const BenchHost&) = delete;
    BenchHost& operator=(const BenchHost&) = delete;

    // With --timeline: the run is recorded from now on under the script's name.
    void RecordTimeline(const std::string& script);
    // The timeline being recorded; nullptr when none is.
    hosting::TimelineRecorder* Timeline() { return timeline_ ? &*timeline_ : nullptr; }
    // The trace of every frame; false (with the reason) when it cannot be written.
    bool OpenTrace(const std::string& path, std::string& error);
    // Every variable of the instrument as at program start, this host
    // installed, and the clocks started. One host is installed at a time.
    void Install();
    void Uninstall();
    // The line has ended: its last records are handed out and the trace
    // written; false (with the reason) when the trace was not written whole.
    bool Close(std::string& error);

    // The host's share of a pass before anything else comes: the virtual
    // clock moves on by a frame period, what arrived on the port is taken
    // (in real time, waiting until the pass clock's next deadline), and in
    // real time the timer ticks that have come due.
    void BeginPass() {
        if (!realtime_) virtualUs_ += FramePeriodMs * 1000;
        Service(realtime_ ? NextPassDue() : std::chrono::steady_clock::now());
        unitLine_.Carry();
    }
    // After a replay's share of the pass: the tick of autotick.
    void CountPass() {
        if (autoTick_ > 0 && ++passesSinceTick_ >= autoTick_) {
            passesSinceTick_ = 0;
            Tick();
        }
    }
    // What arrives while no pass runs: port input taken until `until` (the
    // wait lasts that long whatever arrives), and the wall-clock timer.
    void Service(std::chrono::steady_clock::time_point until);
    // With --realtime, passes follow this clock whatever arrives on the port.
    std::chrono::milliseconds PassPeriod() const { return passPeriod_; }

    // Virtual time that passes with no pass running (a timed wait while the
    // unit is off); the timer moves only by AdvanceTimer.
    void AdvanceClock(std::int64_t ms) {
        virtualUs_ += ms * 1000;
        unitLine_.Carry();
    }
    // The virtual timer: a tick for every 100 ms, what is left carrying over.
    void AdvanceTimer(std::int64_t ms);
    // A tick line: the virtual clock moves on by a tick period, and the timer ticks.
    void TickLine();
    // One timer tick; a replay's ticks come here too.
    void Tick() override;
    // Received bytes, as from the port: nothing arrives while it is closed.
    void Receive(std::span<const u8> bytes) override;
    void SetAutoTick(std::int64_t passes);
    void SetKeyFast(bool checked) { keyFast_ = checked; }
    // line paced or line instant: instant hands over what is still on the wire.
    void SetLinePace(hosting::LinePace pace) { unitLine_.SetPace(pace); }
    // slider NAME V: the unit hears the slider only when it moves, as a
    // window's slider tells only a change of its position. Every slider
    // stands at 0 at the start, and where it was over off and on.
    void MoveSlider(int index, i32 position);
    // The line's faults: noise, baud, gap, break and glitch.
    hosting::UnitLine& Wire() { return unitLine_; }
    BenchPort& Port() { return port_; }

    // The run's clock for the frames: virtual time (40 ms a pass, 100 ms a
    // tick line, and the time of timed waits while off) or, in real time,
    // the wall clock, from the start of the run.
    monitor::Micros Now() const;
    const u8* Picture() const { return picture_; }
    Lamp LampColour() const { return lamp_; }
    // The log lines and the sent bytes that came since they were last taken.
    std::string TakeLog();
    std::vector<u8> TakeTx();
    // The line monitor's records completed since they were last taken, with
    // how many older ones were dropped meanwhile.
    std::vector<monitor::Record> TakeFrames(std::size_t& dropped);

    // The host's and the line's share of a saved state, and the same put
    // back (the unit's own share is hosting/saved_state.h's). What the
    // checks count (expect frames, expect health) and the log and bytes
    // not yet printed stay as they are.
    void SaveTo(hosting::SavedState& state) const;
    void LoadFrom(const hosting::SavedState& state);

    // The line as the checks read it. IdleLine first closes a record whose
    // bytes stopped long enough ago, so that the tally and health are up to date.
    void IdleLine() { line_.Idle(); }
    const monitor::Session& Line() const { return line_; }
    const FrameTally& Tally() const { return tally_; }
    const monitor::LinkHealth& Health() const { return health_; }
    // clear frames: the tally starts again.
    void ClearFrames();

  private:
    static void ProcessEventsThunk();
    static void PresentFrameThunk();
    static void SetLcdVisibleThunk(bool visible);
    static void SetLampThunk(Lamp colour);
    static bool KeyFastCheckedThunk();
    static bool PortConnectedThunk();
    static void WriteByteThunk(u8 b);
    static void AppendLogThunk(const char* line);

    void Received(const u8* bytes, std::size_t count);
    // The unit line's port end: what the unit sends goes to print tx, the
    // driver and the port.
    void Write(u8 b) override;
    // With --realtime: the deadline of this pass on the steady pass clock.
    std::chrono::steady_clock::time_point NextPassDue();

    HostDriver& driver_;
    const bool realtime_;
    const bool realPort_; // --port: the port is read even when no time is left to wait
    const std::chrono::milliseconds passPeriod_;
    BenchPort port_;
    HostInterface table_{};

    // The clocks. Virtual: 40 ms a pass, and the time of ticks and timed
    // waits that come while no pass runs; the timer's phase; autotick's
    // count. Real: the run's start, the next tick and the pass clock.
    monitor::Micros virtualUs_ = 0;
    std::int64_t virtualMs_ = 0; // virtual time since the last tick it gave
    std::int64_t autoTick_ = 0;
    std::int64_t passesSinceTick_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point nextTick_;
    std::chrono::steady_clock::time_point passDue_;

    bool keyFast_ = false;
    i32 sliders_[SliderCount] = {};
    Lamp lamp_ = Lamp::Red; // the lamp's colour before the first frame
    u8 picture_[FrameBufferSize] = {};
    std::vector<std::string> log_;
    std::uint64_t logDropped_ = 0;
    std::vector<u8> tx_;
    std::vector<u8> received_;

    // The line: decoded once, for print frames, the trace, the frame counts
    // of expect frames and wait until frame, and expect health.
    monitor::Session line_;
    hosting::UnitLine unitLine_{line_, *this};
    monitor::RecordKeeper frames_;
    monitor::TraceRecorder trace_;
    FrameTally tally_;
    monitor::LinkHealth health_;
    // With --coverage: what the run exercises, watched at the calls above.
    std::optional<CoverageRecorder> coverage_;
    RunWatcher* watcher_;
    std::optional<hosting::TimelineRecorder> timeline_;
};

} // namespace zeph::bench
