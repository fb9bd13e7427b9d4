#include "bench/executor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "bench/png_writer.h"
#include "bench/screen_diff.h"
#include "bench/text_format.h"
#include "cli/message_text.h"
#include "core/state.h"
#include "link/framing.h"
#include "monitor/hex_text.h"
#include "unit/run_loop.h"

namespace zeph::bench {
namespace {

Executor* Running = nullptr;

// A port left open for hours logs four lines a frame; keep the newest.
constexpr std::size_t MaxLogLines = 200000;
// How much of an expected or found value a failure message shows.
constexpr std::size_t LongShown = 2000;
constexpr auto TickPeriod = std::chrono::milliseconds(TimerPeriodMs);
// The records print frames keeps between two prints, as for the log.
constexpr std::size_t MaxFrameRecords = 200000;

bool Compared(std::int64_t value, Compare compare, std::int64_t with) {
    switch (compare) {
    case Compare::Equal: return value == with;
    case Compare::NotEqual: return value != with;
    case Compare::Less: return value < with;
    case Compare::Greater: return value > with;
    case Compare::LessOrEqual: return value <= with;
    case Compare::GreaterOrEqual: return value >= with;
    }
    return false;
}

// "1 or more", "exactly 0", ...
std::string Expected(Compare compare, std::int64_t n) {
    const std::string v = std::to_string(n);
    switch (compare) {
    case Compare::Equal: return "exactly " + v;
    case Compare::NotEqual: return "other than " + v;
    case Compare::Less: return "fewer than " + v;
    case Compare::Greater: return "more than " + v;
    case Compare::LessOrEqual: return v + " or fewer";
    case Compare::GreaterOrEqual: return v + " or more";
    }
    return v;
}

const char* CompareWord(Compare compare) {
    switch (compare) {
    case Compare::Equal: return "=";
    case Compare::NotEqual: return "!=";
    case Compare::Less: return "<";
    case Compare::Greater: return ">";
    case Compare::LessOrEqual: return "<=";
    case Compare::GreaterOrEqual: return ">=";
    }
    return "?";
}

} // namespace

Executor::Executor(const Script& script, const RunOptions& options, Controller* controller)
    : script_(script), options_(options), controller_(controller), port_(options.portPath),
      line_([this] { return Now(); }), frames_(MaxFrameRecords), tally_(MaxFrameRecords) {
    line_.Listen(frames_);
    line_.Listen(trace_);
    line_.Listen(tally_);
    line_.Listen(health_);
    host_ = HostInterface{ProcessEventsThunk,  PresentFrameThunk,  SetLcdVisibleThunk, SetLampThunk,
                          KeyFastCheckedThunk, PortConnectedThunk, WriteByteThunk,     AppendLogThunk};
}

int Executor::Run() {
    std::string error;
    if (!options_.tracePath.empty() &&
        !trace_.Open(options_.tracePath,
                     options_.realtime ? "the bench's start" : "the bench's virtual start", error)) {
        std::fprintf(stderr, "zeph-bench: %s\n", error.c_str());
        return ExitScriptError;
    }
    trace_.CountFrom(line_);
    start_ = std::chrono::steady_clock::now();
    timeLimit_ = options_.timeoutSeconds > 0 ? start_ + std::chrono::seconds(options_.timeoutSeconds)
                                             : std::chrono::steady_clock::time_point::max();
    Running = this;
    ResetAllState();
    InstallHost(&host_);
    const auto start = std::chrono::steady_clock::now();
    nextTick_ = start + TickPeriod;
    passDue_ = start;
    RunLines(false);
    // The script has ended: what a checked trace sent that never came.
    for (Playing& p : replays_)
        if (auto m = p.replay.Ended()) ReportMismatch(*p.command, *m);
    InstallHost(nullptr);
    Running = nullptr;
    std::fflush(stdout);
    WriteApproved();
    if (status_ == ExitOk && !failures_.empty()) status_ = ExitExpectFailed;
    line_.Close();
    if (!trace_.Close(error)) {
        std::fprintf(stderr, "zeph-bench: %s\n", error.c_str());
        if (status_ == ExitOk) status_ = ExitScriptError;
    }
    return status_;
}

void Executor::ProcessEventsThunk() {
    Running->ProcessEvents();
}
void Executor::PresentFrameThunk() {
    std::memcpy(Running->picture_, FrameBuffer, FrameBufferSize);
}
void Executor::SetLcdVisibleThunk(bool) {}
void Executor::SetLampThunk(Lamp colour) {
    Running->lamp_ = colour;
}
bool Executor::KeyFastCheckedThunk() {
    return Running->keyFast_;
}
bool Executor::PortConnectedThunk() {
    return Running->port_.Connected();
}
void Executor::WriteByteThunk(u8 b) {
    Running->tx_.push_back(b);
    Running->line_.Feed(monitor::Direction::Tx, &b, 1);
    for (Playing& p : Running->replays_)
        if (auto m = p.replay.Sent(b)) Running->ReportMismatch(*p.command, *m);
    Running->port_.Write(b);
}
void Executor::AppendLogThunk(const char* line) {
    auto& log = Running->log_;
    if (log.size() >= MaxLogLines) {
        log.erase(log.begin(), log.begin() + MaxLogLines / 2);
        Running->logDropped_ += MaxLogLines / 2;
    }
    log.emplace_back(line);
}

void Executor::ProcessEvents() {
    if (OutOfTime()) return;
    if (!options_.realtime) virtualUs_ += FramePeriodMs * 1000;
    ServiceHost(options_.realtime ? NextPassDue() : std::chrono::steady_clock::now());
    for (Playing& p : replays_)
        p.replay.Pass(*this);
    if (autoTick_ > 0 && ++passesSinceTick_ >= autoTick_) {
        passesSinceTick_ = 0;
        Tick();
    }
    if (skipPasses_ > 0) {
        --skipPasses_;
        return;
    }
    if (!WaitIsOver()) return;
    RunLines(true);
}

bool Executor::WaitIsOver() {
    bool timeUp = false;
    if (timed_) {
        if (options_.realtime) {
            timeUp = std::chrono::steady_clock::now() >= deadline_;
        } else {
            AdvanceVirtualTime(FramePeriodMs);
            msLeft_ -= FramePeriodMs;
            timeUp = msLeft_ <= 0;
        }
        if (until_ == nullptr) {
            timed_ = !timeUp;
            return timeUp;
        }
    }
    if (until_ == nullptr) return true;
    const Command& c = *until_;
    if (!Holds(c)) {
        if (timed_ ? !timeUp : --untilPasses_ > 0) return false;
        UntilFailed(c, timed_ ? "after " + std::to_string(c.within) + " ms"
                              : "after " + std::to_string(c.within) + (c.within == 1 ? " pass" : " passes"));
    }
    until_ = nullptr;
    timed_ = false;
    return true;
}

void Executor::Receive(std::span<const u8> bytes) {
    // As rx: nothing arrives while the port is closed.
    if (port_.Connected()) Received(bytes.data(), bytes.size());
}

bool Executor::ReplayDrivesTimer() const {
    // While off there are no passes: the replay's clock stands still, and a
    // timed wait's ticks are the only ones.
    if (PowerOnDepth == 0) return false;
    for (const Playing& p : replays_)
        if (!p.replay.Finished()) return true;
    return false;
}

void Executor::ReportMismatch(const Command& c, const ReplayMismatch& m) {
    const std::string name = cli::ShownPath(c.replay->name);
    const auto hex = [](u8 b) { return monitor::HexBytes(&b, 1); };
    std::string message = "replay " + name + ": ";
    if (!m.expected) {
        message += "at " + monitor::TraceTime(m.timeUs) + " ms the instrument sent " + hex(*m.sent) +
                   ", where the trace sends nothing more";
    } else {
        message += "tx at " + monitor::TraceTime(m.timeUs) + " ms (" + name + ":" + std::to_string(m.line) +
                   "): expected " + hex(*m.expected) + ", " +
                   (m.sent ? "sent " + hex(*m.sent) : "nothing sent");
    }
    ReportFailure(c.line, message);
}

void Executor::AdvanceVirtualTime(std::int64_t ms) {
    // A replay's clock moves the timer then; a timed wait only counts passes.
    if (ReplayDrivesTimer()) return;
    for (virtualMs_ += ms; virtualMs_ >= TimerPeriodMs; virtualMs_ -= TimerPeriodMs)
        Tick();
}

void Executor::WaitWhileOff(std::int64_t ms) {
    if (!options_.realtime) {
        virtualUs_ += ms * 1000;
        AdvanceVirtualTime(ms);
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (auto now = std::chrono::steady_clock::now(); now < end && !OutOfTime();
         now = std::chrono::steady_clock::now())
        ServiceHost(std::min(end, now + PassPeriod()));
}

bool Executor::Holds(const Command& c) {
    if (c.subject == Subject::Frames) {
        line_.Idle();
        return tally_.Count(c.frame, untilFrom_) > 0;
    }
    const std::string found = SubjectText(c);
    switch (c.compare) {
    case Compare::Equal: return found == c.text;
    case Compare::NotEqual: return found != c.text;
    default: break;
    }
    // Only numbers are ordered; the value follows "Name=".
    const std::int64_t value = std::strtoll(found.c_str() + found.find('=') + 1, nullptr, 10);
    return Compared(value, c.compare, c.number);
}

void Executor::UntilFailed(const Command& c, const std::string& after) {
    if (c.subject == Subject::Frames) {
        ReportFailure(c.line, "wait until " + c.condition + ": none came " + after + " (the line had " +
                                  tally_.Summary(c.frame) + ")");
        return;
    }
    ReportFailure(c.line, "wait until " + cli::Shown(c.condition, LongShown) + ": not so " + after +
                              ", found " + SubjectText(c));
}

// With --realtime, passes follow this clock whatever arrives on the port.
std::chrono::milliseconds Executor::PassPeriod() const {
    return std::chrono::milliseconds(options_.passPeriodMs);
}

std::chrono::steady_clock::time_point Executor::NextPassDue() {
    // Deadlines, not waits: a pass that ran long makes the next one shorter.
    // One that ran past its deadline starts the clock again.
    const auto now = std::chrono::steady_clock::now();
    passDue_ += PassPeriod();
    if (passDue_ < now) passDue_ = now;
    return passDue_;
}

void Executor::ServiceHost(std::chrono::steady_clock::time_point until) {
    if (!options_.portPath.empty() || until > std::chrono::steady_clock::now()) {
        received_.clear();
        port_.ReadArrived(received_, until);
        if (!received_.empty()) Received(received_.data(), received_.size());
    }
    if (options_.realtime) {
        const auto now = std::chrono::steady_clock::now();
        while (now >= nextTick_) {
            Tick();
            nextTick_ += TickPeriod;
        }
    }
}

void Executor::Tick() {
    TimerTick();
}

monitor::Micros Executor::Now() const {
    if (!options_.realtime) return virtualUs_;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
        .count();
}

void Executor::Received(const u8* bytes, std::size_t count) {
    line_.Feed(monitor::Direction::Rx, bytes, count);
    ReceiveBytes(bytes, static_cast<u32>(count));
}

std::vector<monitor::Record> Executor::TakeFrames(std::size_t& dropped) {
    line_.Idle();
    return frames_.TakeRecords(dropped);
}

std::string Executor::FramesText() {
    std::size_t dropped = 0;
    const std::vector<monitor::Record> records = TakeFrames(dropped);
    std::string text;
    if (dropped > 0) text = "# " + std::to_string(dropped) + " earlier records dropped\n";
    for (const monitor::Record& r : records)
        text += monitor::TraceLine(r) + '\n';
    return text;
}

void Executor::RunLines(bool inPass) {
    while (!stopped_) {
        const bool scripted = next_ < script_.commands.size();
        const Command* next = scripted                 ? &script_.commands[next_]
                              : controller_ != nullptr ? controller_->Next()
                                                       : nullptr;
        if (next == nullptr) {
            // The end of the script closes the window.
            Stop(ExitOk);
            return;
        }
        if (!inPass) ServiceHost(std::chrono::steady_clock::now());
        if (OutOfTime()) return;
        if (scripted) ++next_;
        const Command& c = *next;
        // While the unit is off there is no pass to end.
        const bool passRuns = inPass && PowerOnDepth > 0;
        if (c.op == Op::Wait) {
            if (passRuns) {
                skipPasses_ = c.count - 1;
                return;
            }
            continue;
        }
        if (c.op == Op::WaitTime) {
            if (!passRuns) {
                WaitWhileOff(c.count);
                continue;
            }
            timed_ = true;
            msLeft_ = c.count;
            deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.count);
            return;
        }
        if (c.op == Op::WaitUntil) {
            untilFrom_ = tally_.Taken();
            if (Holds(c)) continue;
            if (!passRuns) {
                // Nothing but the script's own lines changes the state now.
                UntilFailed(c, "while the instrument is off");
                continue;
            }
            until_ = &c;
            untilPasses_ = c.within;
            timed_ = c.withinMs;
            msLeft_ = c.within;
            deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.within);
            return;
        }
        Execute(c);
    }
}

bool Executor::OutOfTime() {
    if (stopped_ || script_.commands.empty() || std::chrono::steady_clock::now() < timeLimit_) return false;
    // The line that was running when the time ran out: the last one begun.
    RunError(script_.commands[next_ > 0 ? next_ - 1 : 0], TimedOutText(options_.timeoutSeconds));
    return true;
}

void Executor::Stop(int status) {
    // An error found after a failure stopped the run still makes it an error.
    if (stopped_) {
        if (status == ExitScriptError) status_ = status;
        return;
    }
    stopped_ = true;
    status_ = status;
    RequestClose();
}

void Executor::Emit(const std::string& text) {
    if (controller_ != nullptr) {
        controller_->Printed(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Someone watching a real-time run sees each print as it happens.
    if (options_.realtime) std::fflush(stdout);
}

std::string Executor::Where(const Command& c) const {
    return cli::ShownPath(script_.name) + ":" + std::to_string(c.line);
}

void Executor::Execute(const Command& c) {
    switch (c.op) {
    case Op::On: PowerOn(); break;
    case Op::Off: PowerOff(); break;
    case Op::Push: PressPush(); break;
    case Op::Right: TurnKnobRight(); break;
    case Op::Left: TurnKnobLeft(); break;
    case Op::F1: PressF1(); break;
    case Op::F2: PressF2(); break;
    case Op::Slider: SetSlider(c.slider, static_cast<i32>(c.count)); break;
    case Op::KeyFast: keyFast_ = c.count != 0; break;
    case Op::Connect: port_.Connect(); break;
    case Op::Disconnect: port_.Disconnect(); break;
    case Op::Rx:
        if (port_.Connected()) Received(c.bytes.data(), c.bytes.size());
        break;
    case Op::Tick:
        for (std::int64_t i = 0; i < c.count; ++i) {
            virtualUs_ += TimerPeriodMs * 1000;
            Tick();
        }
        break;
    case Op::AutoTick:
        autoTick_ = c.count;
        passesSinceTick_ = 0;
        break;
    case Op::Wait:
    case Op::WaitTime:
    case Op::WaitUntil: break; // handled by RunLines
    case Op::Print: {
        std::string text = SubjectText(c);
        if (c.subject != Subject::Lcd && c.subject != Subject::State && c.subject != Subject::Log &&
            c.subject != Subject::Frames)
            text += '\n';
        Emit(text);
        break;
    }
    case Op::Expect: Expect(c); break;
    case Op::ExpectFrames: ExpectFrames(c); break;
    case Op::ClearFrames:
        line_.Idle();
        tally_.Clear();
        break;
    case Op::ExpectHealth: ExpectHealth(c); break;
    case Op::SaveLcd: SaveLcd(c); break;
    case Op::Replay:
        replays_.push_back(Playing{&c, Replay(*c.replay)});
        replays_.back().replay.Start(*this);
        break;
    case Op::Close: Stop(ExitOk); break;
    }
}

// The text print gives. Log and tx hand out what came since they were last looked at.
std::string Executor::SubjectText(const Command& c) {
    switch (c.subject) {
    case Subject::Lcd: return LcdText(picture_);
    case Subject::State: return StateText();
    case Subject::Variable: return VariableText(*c.variable);
    case Subject::Lamp: return lamp_ == Lamp::Red ? "Lamp=red" : "Lamp=maroon";
    case Subject::Log: {
        std::string text;
        if (logDropped_ > 0) text = "(" + std::to_string(logDropped_) + " earlier lines dropped)\n";
        for (const std::string& line : log_)
            text += line + '\n';
        log_.clear();
        logDropped_ = 0;
        return text;
    }
    case Subject::Frames: return FramesText();
    case Subject::Tx: {
        std::string text = monitor::HexBytes(tx_);
        tx_.clear();
        return text;
    }
    }
    return {};
}

void Executor::ReportFailure(int line, const std::string& message, const std::string& detail) {
    ReportFailure(Failure{line, message, detail, std::nullopt, {}});
}

void Executor::ReportFailure(Failure failure) {
    checkFailed_ = true;
    if (controller_ != nullptr) {
        controller_->Failed(failure);
        return;
    }
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%d: %s\n%s", cli::ShownPath(script_.name).c_str(), failure.line,
                 failure.message.c_str(), failure.detail.c_str());
    failures_.push_back(std::move(failure));
    if (options_.stopOnFailure) Stop(ExitExpectFailed);
}

void Executor::RunError(const Command& c, const std::string& message) {
    if (controller_ != nullptr) {
        controller_->Erred(message);
        return;
    }
    std::fflush(stdout);
    error_ = Where(c) + ": " + message;
    std::fprintf(stderr, "%s\n", error_.c_str());
    Stop(ExitScriptError);
}

void Executor::Expect(const Command& c) {
    if (c.subject == Subject::Lcd) {
        ExpectLcd(c);
        return;
    }
    std::string found = SubjectText(c);
    if (c.subject == Subject::Log) {
        // Log lines compare as one line, separated by blanks.
        std::string joined;
        for (char ch : found)
            joined += ch == '\n' ? ' ' : ch;
        while (!joined.empty() && joined.back() == ' ')
            joined.pop_back();
        found = joined;
    }
    if (found == c.text) return;
    const char* name = c.subject == Subject::Log ? "log" : c.subject == Subject::Tx ? "tx" : nullptr;
    if (name != nullptr) {
        ReportFailure(c.line, std::string("expect ") + name + ": expected '" + cli::Shown(c.text, LongShown) +
                                  "', found '" + cli::Shown(found, LongShown) + "'");
    } else {
        ReportFailure(c.line, "expected " + c.text + ", found " + found);
    }
}

void Executor::ExpectLcd(const Command& c) {
    // A golden written earlier in this run is what the file now holds.
    const auto earlier = settled_.find(c.path);
    const u8* expected = earlier != settled_.end() ? earlier->second.picture.data()
                         : c.picture.empty()       ? nullptr
                                                   : c.picture.data();
    const std::vector<u8>& ignoredBits = earlier != settled_.end() ? earlier->second.ignored : c.ignored;
    const u8* ignored = ignoredBits.empty() ? nullptr : ignoredBits.data();
    if (expected == nullptr) {
        if (options_.update) {
            Approve(c);
            return;
        }
        if (!WriteGolden(c, picture_, {})) return;
        ReportFailure(c.line, "expect lcd " + cli::ShownPath(c.text) + ": new golden written: review it");
        return;
    }
    const ScreenDifference d = CompareScreens(expected, picture_, ignored);
    if (d.count == 0) {
        // An update must not rewrite a golden that an earlier line needs as it is.
        if (options_.update)
            settled_.emplace(
                c.path, Settled{c.line, std::vector<u8>(expected, expected + FrameBufferSize), ignoredBits});
        return;
    }
    if (options_.update && earlier == settled_.end()) {
        Approve(c);
        return;
    }
    std::string message = "expect lcd " + cli::ShownPath(c.text) + ": " + std::to_string(d.count) +
                          (d.count == 1 ? " pixel differs" : " pixels differ") + " in columns " +
                          std::to_string(d.left) + ".." + std::to_string(d.right) + ", rows " +
                          std::to_string(d.top) + ".." + std::to_string(d.bottom);
    if (earlier != settled_.end())
        message += ", from the golden as line " + std::to_string(earlier->second.line) + " left it";
    std::string detail =
        std::string("  (") + MarkBoth + " dark in both, " + MarkNeither + " clear in both, " + MarkExtra +
        " dark only on the screen, " + MarkMissing + " dark only in the golden" +
        (ignored != nullptr ? std::string(", ") + MarkIgnored + " not compared" : "") + ")\n";
    std::string marked = MarkedDifference(expected, picture_, d, ignored);
    for (std::size_t at = 0; at < marked.size();) {
        const std::size_t end = marked.find('\n', at);
        detail += "  " + marked.substr(at, end + 1 - at);
        at = end + 1;
    }
    Failure failure{c.line, message, detail, d, {}};
    std::string writeError;
    failure.pictures = WriteArtifacts(c, expected, ignored, failure.detail, writeError);
    ReportFailure(std::move(failure));
    // Pictures that cannot be written are an error of the run, as any file is.
    if (!writeError.empty()) RunError(c, writeError);
}

void Executor::ExpectFrames(const Command& c) {
    line_.Idle();
    const std::uint64_t n = tally_.Count(c.frame);
    if (Compared(static_cast<std::int64_t>(n), c.compare, c.number)) return;
    ReportFailure(c.line, "expected " + Expected(c.compare, c.number) + " " + PatternText(c.frame) +
                              ", the line had " + std::to_string(n) + " (" + tally_.Summary(c.frame) + ")");
}

void Executor::ExpectHealth(const Command& c) {
    line_.Idle();
    const monitor::Micros now = line_.Now();
    const monitor::LinkHealth::Sensor attitude = health_.Attitude(now);
    const monitor::LinkHealth::Sensor compass = health_.Compass(now);
    const std::string& name = c.text;
    std::int64_t value = -1;
    if (name == "bad") value = static_cast<std::int64_t>(health_.BadFrames());
    if (name == "attitude_fps") value = attitude.perSecond;
    if (name == "compass_fps") value = compass.perSecond;
    // The line load of the last second, in whole percent of the baud rate.
    if (name == "rx_load_percent") value = std::lround(100 * health_.Load(monitor::Direction::Rx, now));
    if (name == "tx_load_percent") value = std::lround(100 * health_.Load(monitor::Direction::Tx, now));
    // Ages: of the newest good frame, from that sensor or from either.
    const auto ms = [](monitor::Micros us) { return us < 0 ? -1 : us / 1000; };
    if (name == "attitude_age_ms") value = ms(attitude.age);
    if (name == "compass_age_ms") value = ms(compass.age);
    if (name == "age_ms") {
        value = attitude.age < 0  ? ms(compass.age)
                : compass.age < 0 ? ms(attitude.age)
                                  : ms(std::min(attitude.age, compass.age));
    }
    const std::string expected =
        "expected health " + name + " " + CompareWord(c.compare) + " " + std::to_string(c.number);
    if (value < 0) {
        ReportFailure(c.line, expected + ", found no good frame from " +
                                  (name == "age_ms" ? std::string("either sensor") : "that sensor") + " yet");
        return;
    }
    if (Compared(value, c.compare, c.number)) return;
    ReportFailure(c.line, expected + ", found " + std::to_string(value) + " (" + health_.Line(now) + ")");
}

void Executor::Approve(const Command& c) {
    // The '?' pixels stay where the golden has them.
    settled_[c.path] = Settled{c.line, std::vector<u8>(picture_, picture_ + FrameBufferSize), c.ignored};
    approved_.push_back(&c);
}

void Executor::WriteApproved() {
    const bool clean = !checkFailed_ && status_ == ExitOk;
    for (const Command* c : approved_) {
        if (clean) {
            const Settled& s = settled_[c->path];
            if (!WriteGolden(*c, s.picture.data(), s.ignored)) return;
            continue;
        }
        const std::string note = Where(*c) + ": golden not updated, since a check of the script failed: " +
                                 cli::ShownPath(c->text);
        if (controller_ != nullptr) {
            controller_->Noted(note);
            continue;
        }
        withheld_.push_back(note);
        std::fprintf(stderr, "%s\n", note.c_str());
    }
}

bool Executor::WriteGolden(const Command& c, const u8* picture, const std::vector<u8>& ignored) {
    const std::string& path = c.path;
    const std::string text = LcdText(picture, ignored.empty() ? nullptr : ignored.data());
    std::string reason;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (!WriteFile(path, std::vector<u8>(text.begin(), text.end()), reason)) {
        RunError(c, "cannot write " + cli::ShownPath(c.text) + ": " + reason);
        return false;
    }
    settled_[path] = Settled{c.line, std::vector<u8>(picture, picture + FrameBufferSize), ignored};
    const std::string note = Where(c) + ": " +
                             (c.picture.empty() ? "new golden written: " : "golden updated: ") +
                             cli::ShownPath(c.text);
    if (controller_ != nullptr) {
        controller_->Noted(note);
        return true;
    }
    notes_.push_back(note);
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", note.c_str());
    return true;
}

std::vector<std::string> Executor::WriteArtifacts(const Command& c, const u8* expected, const u8* ignored,
                                                  std::string& detail, std::string& error) {
    const std::filesystem::path folder = !options_.artifactsDir.empty()
                                             ? std::filesystem::path(options_.artifactsDir)
                                             : std::filesystem::path(script_.folder);
    const std::string scriptStem =
        script_.name == "-" ? "stdin" : std::filesystem::path(script_.name).stem().string();
    std::string name = scriptStem + "." + std::filesystem::path(c.text).stem().string();
    // The same golden failing again in this run keeps the earlier pictures.
    const int seen = ++artifactNames_[name];
    if (seen > 1) name += "." + std::to_string(seen);
    const std::string base = (folder / name).string();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    const std::string text = LcdText(picture_);
    const struct {
        std::string path;
        std::vector<u8> bytes;
    } files[] = {
        {base + ".actual.lcd", std::vector<u8>(text.begin(), text.end())},
        {base + ".actual.png", EncodePng(LcdPictureRgb(picture_), LcdPictureWidth, LcdPictureHeight)},
        {base + ".expected.png",
         EncodePng(LcdPictureRgb(expected, ignored), LcdPictureWidth, LcdPictureHeight)},
        {base + ".diff.png",
         EncodePng(DifferenceRgb(expected, picture_, ignored), LcdPictureWidth, LcdPictureHeight)},
    };
    for (const auto& f : files) {
        std::string reason;
        if (!WriteFile(f.path, f.bytes, reason)) {
            error = "cannot write the pictures: " + cli::ShownPath(f.path) + ": " + reason;
            return {};
        }
    }
    detail += "  pictures: " + cli::ShownPath(files[0].path) + ", " + cli::ShownPath(files[1].path) + ", " +
              cli::ShownPath(files[2].path) + ", " + cli::ShownPath(files[3].path) + "\n";
    return {files[0].path, files[1].path, files[2].path, files[3].path};
}

void Executor::SaveLcd(const Command& c) {
    std::string reason;
    if (WriteFile(c.text, EncodePng(LcdPictureRgb(picture_), LcdPictureWidth, LcdPictureHeight), reason))
        return;
    RunError(c, "cannot write " + cli::ShownPath(c.text) + ": " + reason);
}

} // namespace zeph::bench
