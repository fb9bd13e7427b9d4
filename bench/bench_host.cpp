/*
 * Runs the instrument firmware on a bench, giving it a table of callbacks for its display, lamp,
 * log and serial output, and feeding it timer ticks, slider moves and received bytes. The
 * callbacks are plain functions that reach the host through one shared pointer, so Install must
 * come before the firmware runs, and one host is served at a time. Bytes in both directions pass
 * through unitLine_, while the listeners on line_ record the traffic. Time comes from the steady
 * clock in real time, or else from a counter that moves only when told to.
 */
#include "bench/bench_host.h"

#include <algorithm>
#include <cstring>

#include "core/state.h"

namespace zeph::bench {
namespace {

// Set by Install and null again after Uninstall. The thunks use it unchecked, so the firmware must
// not call back outside that span.
BenchHost* Installed = nullptr;

// A port left open for hours logs four lines a frame; keep the newest.
constexpr std::size_t MaxLogLines = 200000;
constexpr auto TickPeriod = std::chrono::milliseconds(TimerPeriodMs);
// The records print frames keeps between two prints, as for the log.
constexpr std::size_t MaxFrameRecords = 200000;

} // namespace

// The clock given to line_ captures this, so the host must stay at one address for as long as
// line_ is in use.
BenchHost::BenchHost(const RunOptions& options, HostDriver& driver)
    : driver_(driver), realtime_(options.realtime), realPort_(!options.portPath.empty()),
      passPeriod_(options.passPeriodMs), port_(options.portPath), line_([this] { return Now(); }),
      frames_(MaxFrameRecords), tally_(MaxFrameRecords), watcher_(options.watcher) {
    line_.Listen(frames_);
    line_.Listen(trace_);
    line_.Listen(tally_);
    line_.Listen(health_);
    unitLine_.SetPace(options.linePace);
    if (options.coverage != nullptr) line_.Listen(coverage_.emplace(*options.coverage));
    if (watcher_ != nullptr) line_.Listen(*watcher_);
    // Filled by position: the order here must follow the members of HostInterface.
    table_ = HostInterface{ProcessEventsThunk,  PresentFrameThunk,  SetLcdVisibleThunk, SetLampThunk,
                           KeyFastCheckedThunk, PortConnectedThunk, WriteByteThunk,     AppendLogThunk};
}

void BenchHost::RecordTimeline(const std::string& script) {
    line_.Listen(timeline_.emplace(script, realtime_ ? "the bench's start" : "the bench's virtual start"));
}

bool BenchHost::OpenTrace(const std::string& path, std::string& error) {
    return trace_.Open(path, realtime_ ? "the bench's start" : "the bench's virtual start", error);
}

void BenchHost::Install() {
    trace_.CountFrom(line_);
    start_ = std::chrono::steady_clock::now();
    Installed = this;
    ResetAllState();
    for (i32& position : sliders_)
        position = 0;
    InstallHost(&table_);
    const auto now = std::chrono::steady_clock::now();
    // The first tick falls a whole period after the start, not at once.
    nextTick_ = now + TickPeriod;
    passDue_ = now;
}

void BenchHost::MoveSlider(int index, i32 position) {
    // An index out of range is ignored, and so is a position already held: after Install, a move
    // to 0 never reaches the firmware.
    if (index < 0 || index >= SliderCount || sliders_[index] == position) return;
    sliders_[index] = position;
    SetSlider(index, position);
}

void BenchHost::Uninstall() {
    InstallHost(nullptr);
    Installed = nullptr;
}

bool BenchHost::Close(std::string& error) {
    // The bytes still on the wire arrive before the line ends: in virtual
    // time the clock runs on until the wire is free.
    if (!realtime_ && unitLine_.OnTheWire() > 0) {
        // The later of the two times is taken, so the clock never runs backwards.
        virtualUs_ = std::max(virtualUs_, unitLine_.FreeAt());
        unitLine_.Carry();
    }
    unitLine_.SetPace(hosting::LinePace::Instant);
    // The line is closed before the coverage is flushed and the trace closed, so that anything it
    // still hands its listeners is included.
    line_.Close();
    if (coverage_) coverage_->Flush();
    return trace_.Close(error);
}

void BenchHost::ProcessEventsThunk() {
    auto& coverage = Installed->coverage_;
    if (coverage) coverage->BeforePass();
    Installed->driver_.Pass();
    if (coverage) coverage->AfterPass();
}
void BenchHost::PresentFrameThunk() {
    // The copy keeps the last presented picture for SaveTo while the firmware draws the next one
    // into FrameBuffer.
    std::memcpy(Installed->picture_, FrameBuffer, FrameBufferSize);
    if (Installed->coverage_) Installed->coverage_->FramePresented(Installed->picture_);
    if (Installed->watcher_ != nullptr) Installed->watcher_->Presented(Installed->Now(), Installed->picture_);
    if (Installed->timeline_) Installed->timeline_->Presented(Installed->Now(), Installed->picture_);
}
void BenchHost::SetLcdVisibleThunk(bool visible) {
    if (visible && Installed->coverage_) Installed->coverage_->LcdShown();
}
void BenchHost::SetLampThunk(Lamp colour) {
    Installed->lamp_ = colour;
    if (Installed->coverage_) Installed->coverage_->LampSet(colour);
    if (Installed->timeline_) Installed->timeline_->LampSet(Installed->Now(), colour);
}
bool BenchHost::KeyFastCheckedThunk() {
    return Installed->keyFast_;
}
bool BenchHost::PortConnectedThunk() {
    return Installed->port_.Connected();
}
void BenchHost::WriteByteThunk(u8 b) {
    Installed->unitLine_.FromUnit(b);
}
void BenchHost::AppendLogThunk(const char* line) {
    auto& log = Installed->log_;
    if (log.size() >= MaxLogLines) {
        // Half the log goes at once, so the costly erase from the front happens once in 100000
        // lines rather than on every line.
        log.erase(log.begin(), log.begin() + MaxLogLines / 2);
        Installed->logDropped_ += MaxLogLines / 2;
    }
    log.emplace_back(line);
}

std::chrono::steady_clock::time_point BenchHost::NextPassDue() {
    // Deadlines, not waits: a pass that ran long makes the next one shorter.
    // One that ran past its deadline starts the clock again.
    const auto now = std::chrono::steady_clock::now();
    // With a 10 ms period and a last deadline of 100, a pass ending at 107 is due again at 110;
    // one ending at 125 has missed 110, so 125 becomes the deadline.
    passDue_ += passPeriod_;
    if (passDue_ < now) passDue_ = now;
    return passDue_;
}

void BenchHost::Service(std::chrono::steady_clock::time_point until) {
    // A real port is read even when the deadline has passed, so a bench running late still takes
    // in its bytes.
    if (realPort_ || until > std::chrono::steady_clock::now()) {
        received_.clear();
        port_.ReadArrived(received_, until);
        if (!received_.empty()) Received(received_.data(), received_.size());
    }
    if (realtime_) {
        const auto now = std::chrono::steady_clock::now();
        // Runs one tick for each period gone by, so a late call catches up in a burst. Stepping
        // nextTick_ by the period, not from now, keeps lateness from adding up.
        while (now >= nextTick_) {
            Tick();
            nextTick_ += TickPeriod;
        }
    }
}

void BenchHost::AdvanceTimer(std::int64_t ms) {
    // The remainder stays in virtualMs_ for the next call: with a period of 10 and 7 held, 25 more
    // make 32, which gives three ticks and leaves 2. Now() does not move here, unlike in TickLine.
    for (virtualMs_ += ms; virtualMs_ >= TimerPeriodMs; virtualMs_ -= TimerPeriodMs)
        Tick();
}

void BenchHost::TickLine() {
    // The clock moves first, so that Carry works at the new time, and the tick comes after what
    // the line carried.
    virtualUs_ += TimerPeriodMs * 1000;
    unitLine_.Carry();
    Tick();
}

void BenchHost::Tick() {
    TimerTick();
}

void BenchHost::Receive(std::span<const u8> bytes) {
    // Injected bytes take the same path as those read from the port, and are dropped while it is
    // disconnected.
    if (port_.Connected()) Received(bytes.data(), bytes.size());
}

void BenchHost::Received(const u8* bytes, std::size_t count) {
    unitLine_.FromPort(bytes, count);
}

void BenchHost::Write(u8 b) {
    tx_.push_back(b);
    driver_.Sent(b);
    port_.Write(b);
}

void BenchHost::SetAutoTick(std::int64_t passes) {
    autoTick_ = passes;
    // Passes counted under the old setting do not count towards the new one.
    passesSinceTick_ = 0;
}

monitor::Micros BenchHost::Now() const {
    if (!realtime_) return virtualUs_;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
        .count();
}

void BenchHost::SaveTo(hosting::SavedState& state) const {
    hosting::HostState& host = state.host;
    host.clockUs = Now();
    if (realtime_) {
        const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(
            nextTick_ - std::chrono::steady_clock::now());
        // The phase is the time since the last tick: with a period of 10 and 3 ms to go it is 7.
        // An overdue tick would give more than the period, so the clamp holds it at 9.
        host.timerPhaseMs = std::clamp<std::int64_t>(TimerPeriodMs - due.count(), 0, TimerPeriodMs - 1);
    } else {
        host.timerPhaseMs = virtualMs_;
    }
    host.passesPerTick = autoTick_;
    host.passesSinceTick = passesSinceTick_;
    host.keyFast = keyFast_;
    std::copy(std::begin(sliders_), std::end(sliders_), host.sliders);
    host.lamp = lamp_;
    std::memcpy(host.picture, picture_, FrameBufferSize);
    host.portConnected = port_.Connected();
    state.line = unitLine_.State();
}

void BenchHost::LoadFrom(const hosting::SavedState& state) {
    // The log, tx_ and the recorded frames are left as they are, so they run on across a load.
    const hosting::HostState& host = state.host;
    virtualUs_ = host.clockUs;
    virtualMs_ = host.timerPhaseMs;
    if (realtime_) {
        // The wall clock goes on from the state's time.
        const auto now = std::chrono::steady_clock::now();
        // A state saved at 5 s puts the start 5 s before now, so Now() continues from 5 s.
        start_ = now - std::chrono::microseconds(host.clockUs);
        // The reverse of SaveTo's phase: 7 of a period of 10 leaves 3 ms to the next tick.
        nextTick_ = now + std::chrono::milliseconds(TimerPeriodMs - host.timerPhaseMs);
    }
    autoTick_ = host.passesPerTick;
    passesSinceTick_ = host.passesSinceTick;
    keyFast_ = host.keyFast;
    std::copy(std::begin(host.sliders), std::end(host.sliders), sliders_);
    lamp_ = host.lamp;
    std::memcpy(picture_, host.picture, FrameBufferSize);
    if (host.portConnected != port_.Connected()) {
        if (host.portConnected) {
            port_.Connect();
        } else {
            port_.Disconnect();
        }
    }
    unitLine_.SetState(state.line);
}

std::string BenchHost::TakeLog() {
    std::string text;
    if (logDropped_ > 0) text = "(" + std::to_string(logDropped_) + " earlier lines dropped)\n";
    for (const std::string& line : log_)
        text += line + '\n';
    log_.clear();
    logDropped_ = 0;
    return text;
}

std::vector<u8> BenchHost::TakeTx() {
    std::vector<u8> sent;
    // The swap hands over the bytes without copying and leaves tx_ empty for the next call.
    sent.swap(tx_);
    return sent;
}

std::vector<monitor::Record> BenchHost::TakeFrames(std::size_t& dropped) {
    // Idle comes first, so that any record it completes falls in this batch.
    line_.Idle();
    return frames_.TakeRecords(dropped);
}

void BenchHost::ClearFrames() {
    line_.Idle();
    tally_.Clear();
}

} // namespace zeph::bench
