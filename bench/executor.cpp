/*
 * Interprets a script's commands, and after them those of a controller if there is one, while the
 * host runs the instrument. Run starts RunLines outside any pass; once a run loop is going, the
 * host calls Pass, which enters RunLines again from inside. Both levels share next_, so the outer
 * one continues where the inner one stopped. A wait leaves its state in members and returns, and
 * later passes test it in WaitIsOver before further lines run. Failed checks are collected and the
 * run goes on, unless told to stop, while errors stop a run that has no controller.
 */
#include "bench/executor.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "cli/message_text.h"
#include "core/state.h"
#include "hosting/lcd_text.h"
#include "hosting/saved_state.h"
#include "monitor/hex_text.h"
#include "monitor/trace.h"
#include "unit/run_loop.h"

namespace zeph::bench {
namespace {

// The lane of the timeline's inputs a command goes in.
hosting::InputLane LaneOf(Op op) {
    switch (op) {
    case Op::On:
    case Op::Off: return hosting::InputLane::Power;
    case Op::Push:
    case Op::F1:
    case Op::F2: return hosting::InputLane::Key;
    case Op::Right:
    case Op::Left: return hosting::InputLane::Knob;
    case Op::Slider: return hosting::InputLane::Slider;
    default: return hosting::InputLane::None;
    }
}

} // namespace

// Members are initialised in the order the class declares them, and checks_ is given host_ and
// goldens_, so it has to stay declared after both.
Executor::Executor(const Script& script, const RunOptions& options, Controller* controller)
    : script_(script), options_(options), controller_(controller), host_(options, *this),
      goldens_(script, options, *this), checks_(host_, goldens_, *this) {}

int Executor::Run() {
    std::string error;
    // Returns before the host is installed, so no line runs without the trace that was asked for.
    if (!options_.tracePath.empty() && !host_.OpenTrace(options_.tracePath, error)) {
        std::fprintf(stderr, "zeph-bench: %s\n", error.c_str());
        return ExitScriptError;
    }
    // A timeout of 0 or less becomes the latest time point there is, so OutOfTime needs no
    // separate case for "no limit".
    timeLimit_ = options_.timeoutSeconds > 0
                     ? std::chrono::steady_clock::now() + std::chrono::seconds(options_.timeoutSeconds)
                     : std::chrono::steady_clock::time_point::max();
    if (options_.timeline != TimelineMode::Off) host_.RecordTimeline(cli::ShownPath(script_.name));
    host_.Install();
    RunLines(false);
    // The script has ended: what a checked trace sent that never came.
    for (Playing& p : replays_)
        if (auto m = p.replay.Ended()) ReportMismatch(*p.command, *m);
    host_.Uninstall();
    std::fflush(stdout);
    if (failureStatePending_)
        std::fprintf(
            stderr,
            "zeph-bench: %s was not written: the run ended before the unit reached the end of a frame\n",
            cli::ShownPath(failureStatePath_).c_str());
    // Comes after the replays have ended, because a byte that never came also sets checkFailed_
    // and must count before the goldens are written.
    goldens_.WriteApproved(!checkFailed_ && status_ == ExitOk);
    // An error status is not lowered to a failed check. With a controller failures_ stays empty,
    // so failed checks leave the status at ExitOk there.
    if (status_ == ExitOk && !failures_.empty()) status_ = ExitExpectFailed;
    if (!host_.Close(error)) {
        std::fprintf(stderr, "zeph-bench: %s\n", error.c_str());
        if (status_ == ExitOk) status_ = ExitScriptError;
    }
    // Runs last because it records the final status in the timeline. It can still turn ExitOk into
    // an error when the page cannot be written.
    KeepTimeline();
    return status_;
}

void Executor::KeepTimeline() {
    hosting::TimelineRecorder* timeline = host_.Timeline();
    if (timeline == nullptr) return;
    timeline->Ended(host_.Now(), status_ == ExitOk             ? "passed"
                                 : status_ == ExitExpectFailed ? "failed"
                                                               : "error");
    // A served run's client asks for its timeline itself.
    if (controller_ != nullptr || (options_.timeline == TimelineMode::Failed && status_ == ExitOk)) return;
    const std::filesystem::path folder = !options_.artifactsDir.empty()
                                             ? std::filesystem::path(options_.artifactsDir)
                                             : std::filesystem::path(script_.folder);
    // A script "dir/knob.txt" gives "knob.timeline.html", and one read as "-" gives
    // "stdin.timeline.html".
    const std::string stem =
        script_.name == "-" ? "stdin" : std::filesystem::path(script_.name).stem().string();
    const std::string path = (folder / (stem + ".timeline.html")).string();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    std::string reason;
    if (!hosting::WriteTimeline(*timeline, path, reason)) {
        std::fprintf(stderr, "zeph-bench: cannot write the timeline: %s\n", cli::ShownPath(reason).c_str());
        if (status_ == ExitOk) status_ = ExitScriptError;
        return;
    }
    timelinePath_ = path;
}

bool Executor::WriteTimeline(const std::string& path, std::string& reason) {
    const hosting::TimelineRecorder* timeline = host_.Timeline();
    if (timeline == nullptr) {
        reason = "no timeline is recorded: the bench was started without --timeline";
        return false;
    }
    host_.IdleLine();
    // The run goes on: what is written ends now, the recording does not.
    hosting::TimelineRecorder sofar = *timeline;
    // Only the copy is marked as ended. checkFailed_ is asked rather than failures_, which a
    // controller's run does not fill.
    sofar.Ended(host_.Now(), checkFailed_ ? "failed" : "running");
    return hosting::WriteTimeline(sofar, path, reason);
}

void Executor::Pass() {
    if (OutOfTime()) return;
    // Leaves out BeginPass, the replays and CountPass, so the pass already under way in the saved
    // state is neither begun nor counted a second time.
    if (resuming_) {
        // The rest of the pass the state was saved in: its lines go on.
        resuming_ = false;
        RunLines(true);
        return;
    }
    host_.BeginPass();
    // Replays move on in every pass that gets here, before the waits are looked at, so a waiting
    // script does not hold them up.
    for (Playing& p : replays_)
        p.replay.Pass(host_);
    host_.CountPass();
    if (failureStatePending_ && hosting::StateRefusal().empty()) WriteFailureState();
    // For "wait 3" RunLines sets this to 2: the next two passes return here and the third runs
    // lines again. "wait 1" sets 0 and goes on in the very next pass.
    if (skipPasses_ > 0) {
        --skipPasses_;
        return;
    }
    if (!WaitIsOver()) return;
    RunLines(true);
}

void Executor::Sent(u8 b) {
    for (Playing& p : replays_)
        if (auto m = p.replay.Sent(b)) ReportMismatch(*p.command, *m);
}

// Handles a plain timed wait, a wait until limited by milliseconds, and one limited by passes.
// With nothing pending it returns true at once. Both the condition and the time are looked at once
// a pass, so a wait ends on a pass boundary.
bool Executor::WaitIsOver() {
    bool timeUp = false;
    if (timed_) {
        if (options_.realtime) {
            timeUp = std::chrono::steady_clock::now() >= deadline_;
        } else {
            // Virtual time goes in whole frames, so a wait is rounded up: if a frame were 20 ms,
            // 50 ms would leave 30, 10 and then -10, and end on the third pass.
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
    // The condition is tested before the limit, so one that comes true in the last pass allowed
    // still counts as met.
    if (!checks_.Holds(c, untilFrom_)) {
        // A limit of 2 passes counts down to 1 and keeps waiting, then reaches 0 and fails. The
        // test RunLines makes on reading the line comes on top of these two.
        if (timed_ ? !timeUp : --untilPasses_ > 0) return false;
        checks_.UntilFailed(c,
                            timed_ ? "after " + std::to_string(c.Parts().within) + " ms"
                                   : "after " + std::to_string(c.Parts().within) +
                                         (c.Parts().within == 1 ? " pass" : " passes"),
                            untilFrom_);
    }
    // Reached after a failure too: the wait is over either way, and the script goes on unless the
    // failure stopped the run.
    until_ = nullptr;
    timed_ = false;
    return true;
}

bool Executor::ReplayDrivesTimer() const {
    // While off there are no passes: the replay's clock stands still, and a
    // timed wait's ticks are the only ones.
    if (PowerOnDepth == 0) return false;
    // One unfinished replay is enough to hold the timer. When the last one finishes, timed waits
    // move it again.
    for (const Playing& p : replays_)
        if (!p.replay.Finished()) return true;
    return false;
}

void Executor::ReportMismatch(const Command& c, const ReplayMismatch& m) {
    const std::string name = cli::ShownPath(c.Parts().replay->name);
    const auto hex = [](u8 b) { return monitor::HexBytes(&b, 1); };
    std::string message = "replay " + name + ": ";
    // Needs at least one of the two bytes: without an expected one, sent is read unchecked. A
    // wrong byte has both, and a missing one has only expected.
    if (!m.expected) {
        message += "at " + monitor::TraceTime(m.timeUs) + " ms the instrument sent " + hex(*m.sent) +
                   ", where the trace sends nothing more";
    } else {
        message += "tx at " + monitor::TraceTime(m.timeUs) + " ms (" + name + ":" + std::to_string(m.line) +
                   "): expected " + hex(*m.expected) + ", " +
                   (m.sent ? "sent " + hex(*m.sent) : "nothing sent");
    }
    // Booked at the line of the replay command, not at the line the script has reached by now.
    ReportFailure(c.line, message);
}

void Executor::AdvanceVirtualTime(std::int64_t ms) {
    // A replay's clock moves the timer then; a timed wait only counts passes.
    if (ReplayDrivesTimer()) return;
    // Moving the timer here while a replay's clock moves it as well would make it run too fast.
    host_.AdvanceTimer(ms);
}

void Executor::WaitWhileOff(std::int64_t ms) {
    // In virtual time the whole wait is one step of clock and timer, with no passes in between.
    if (!options_.realtime) {
        host_.AdvanceClock(ms);
        AdvanceVirtualTime(ms);
        return;
    }
    // Real time is served in slices of at most one pass period, so that the time limit is looked
    // at between them. With a period of 20 ms a 50 ms wait takes about 20, 20 and 10.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (auto now = std::chrono::steady_clock::now(); now < end && !OutOfTime();
         now = std::chrono::steady_clock::now())
        host_.Service(std::min(end, now + host_.PassPeriod()));
}

void Executor::RunLines(bool inPass) {
    while (!stopped_) {
        // Also tried between lines, not just in Pass: while the unit is off no pass comes to write
        // the pending state.
        if (failureStatePending_ && hosting::StateRefusal().empty()) WriteFailureState();
        // The script's own commands run first; a controller is asked only once they are used up.
        const bool scripted = next_ < script_.commands.size();
        const Command* next = scripted                 ? &script_.commands[next_]
                              : controller_ != nullptr ? controller_->Next()
                                                       : nullptr;
        if (next == nullptr) {
            // The end of the script closes the window.
            Stop(ExitOk);
            return;
        }
        if (!inPass) host_.Service(std::chrono::steady_clock::now());
        if (OutOfTime()) return;
        // Has to move on before the command runs: a line such as "on" can run passes inside
        // Execute, and these take their lines from next_. Otherwise they would find the same line
        // again.
        if (scripted) ++next_;
        const Command& c = *next;
        if (auto* timeline = host_.Timeline())
            timeline->ActionBegan(host_.Now(), c.line,
                                  scripted ? std::string_view(script_.text).substr(c.sourceAt, c.sourceSize)
                                           : controller_->Source(),
                                  LaneOf(c.op));
        // While the unit is off there is no pass to end.
        const bool passRuns = inPass && PowerOnDepth > 0;
        if (c.op == Op::Wait) {
            // The line after the wait belongs to a later pass, hence the return. With no pass to
            // end, as after "off", a wait by passes does nothing and the loop goes on.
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
            // Both forms of the limit are set here, and WaitIsOver reads the one that fits:
            // msLeft_ in virtual time, deadline_ in real time.
            timed_ = true;
            msLeft_ = c.count;
            deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.count);
            return;
        }
        if (c.op == Op::WaitUntil) {
            // Taken before the first test, and kept for the later ones, so that they all count
            // records from the start of this wait.
            untilFrom_ = host_.Tally().Taken();
            // A condition that already holds costs no pass.
            if (checks_.Holds(c, untilFrom_)) continue;
            if (!passRuns) {
                // Nothing but the script's own lines changes the state now.
                checks_.UntilFailed(c, "while the instrument is off", untilFrom_);
                continue;
            }
            // Keeps a pointer, not a copy, so the command must stay where it is until the wait has
            // ended. The limit is stored both as passes and as milliseconds, and timed_ decides
            // which one counts.
            until_ = &c;
            untilPasses_ = c.Parts().within;
            timed_ = c.Parts().withinMs;
            msLeft_ = c.Parts().within;
            deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.Parts().within);
            return;
        }
        Execute(c);
    }
}

bool Executor::OutOfTime() {
    // A script without commands has no line to blame, so the limit does not apply to it. Once the
    // run is stopped this returns false, which keeps the error from being reported twice.
    if (stopped_ || script_.commands.empty() || std::chrono::steady_clock::now() < timeLimit_) return false;
    // The line that was running when the time ran out: the last one begun.
    RunError(script_.commands[next_ > 0 ? next_ - 1 : 0], TimedOutText(options_.timeoutSeconds));
    return true;
}

// The first call sets the status, and after it only ExitScriptError changes it. A run stopped by a
// failed check that then meets an error ends as an error, while a later ExitOk is ignored.
void Executor::Stop(int status) {
    // An error found after a failure stopped the run still makes it an error.
    if (stopped_) {
        if (status == ExitScriptError) status_ = status;
        return;
    }
    stopped_ = true;
    status_ = status;
    // stopped_ ends RunLines, but a run loop further out has to be asked to end by itself.
    RequestClose();
}

void Executor::Emit(const char* text, std::size_t size) {
    if (controller_ != nullptr) {
        controller_->Printed(std::string(text, size));
        return;
    }
    std::fwrite(text, 1, size, stdout);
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
    case Op::Slider: host_.MoveSlider(c.slider, static_cast<i32>(c.count)); break;
    case Op::KeyFast: host_.SetKeyFast(c.count != 0); break;
    case Op::Noise: host_.Wire().Faults().SetNoise(c.value); break;
    case Op::Baud: host_.Wire().Faults().SetBaudError(c.value); break;
    case Op::Gap: host_.Wire().SetGap(c.count * 1000); break;
    case Op::Break:
        // Without a connected port the command does nothing and reports nothing.
        if (host_.Port().Connected()) host_.Wire().Break(c.count * 1000);
        break;
    case Op::Glitch: host_.Wire().Faults().Glitch(); break;
    case Op::Line:
        host_.SetLinePace(c.count != 0 ? hosting::LinePace::Paced : hosting::LinePace::Instant);
        break;
    case Op::Connect: host_.Port().Connect(); break;
    case Op::Disconnect: host_.Port().Disconnect(); break;
    case Op::Rx: host_.Receive(c.Parts().bytes); break;
    case Op::Tick:
        for (std::int64_t i = 0; i < c.count; ++i)
            host_.TickLine();
        break;
    case Op::AutoTick: host_.SetAutoTick(c.count); break;
    case Op::Wait:
    case Op::WaitTime:
    case Op::WaitUntil: break; // handled by RunLines
    case Op::Print: {
        if (c.subject == Subject::Lcd) {
            // Printed often: the picture is written in place, not made a string.
            char picture[hosting::LcdTextSize];
            hosting::WriteLcdText(host_.Picture(), picture);
            Emit(picture, sizeof picture);
            break;
        }
        std::string text = SubjectText(host_, c);
        // These subjects are printed exactly as their text comes; the others get a line end added.
        if (c.subject != Subject::Lcd && c.subject != Subject::State && c.subject != Subject::Log &&
            c.subject != Subject::Frames)
            text += '\n';
        Emit(text.data(), text.size());
        break;
    }
    case Op::Expect: checks_.Expect(c); break;
    case Op::ExpectFrames: checks_.ExpectFrames(c); break;
    case Op::ClearFrames: host_.ClearFrames(); break;
    case Op::ExpectHealth: checks_.ExpectHealth(c); break;
    case Op::SaveLcd: goldens_.SaveLcd(c, host_.Picture()); break;
    case Op::SaveState: SaveState(c); break;
    case Op::LoadState: LoadState(c); break;
    case Op::Replay:
        // The entry stays to the end of the run even when the replay has finished, since Run asks
        // each one what never came. The command it points to must live as long.
        replays_.push_back(Playing{&c, Replay(*c.Parts().replay)});
        replays_.back().replay.Start(host_);
        break;
    case Op::Close: Stop(ExitOk); break;
    }
}

std::string Executor::StateRefusal() const {
    std::string why = hosting::StateRefusal();
    if (why.empty() && ReplayPlaying()) why = "a replay is playing, and a state does not hold its place";
    return why;
}

bool Executor::ReplayPlaying() const {
    for (const Playing& p : replays_)
        if (!p.replay.Finished()) return true;
    return false;
}

void Executor::SaveState(const Command& c) {
    // Refused before anything is taken, so no file is written from half a state.
    if (const std::string why = StateRefusal(); !why.empty())
        return RunError(c, "save state: " + why + "; a state is taken only at the end of a frame");
    hosting::SavedState state;
    hosting::TakeUnit(state.unit);
    host_.SaveTo(state);
    std::string error;
    if (!hosting::WriteStateFile(c.text, state, error)) RunError(c, "save state: " + error);
}

void Executor::LoadState(const Command& c) {
    hosting::SavedState state;
    std::string error;
    if (!hosting::ReadStateFile(c.text, state, error)) return RunError(c, "load state: " + error);
    // Reading and both refusals come before PutUnit, so a load that is refused leaves the unit and
    // the host as they were.
    std::string why = StateRefusal();
    if (why.empty()) why = hosting::LoadRefusal(state);
    if (!why.empty()) return RunError(c, "load state: " + why);
    // Has to be worked out before PutUnit replaces the unit's state. Only a unit that is off and
    // receives a powered state needs a run loop started for it.
    const bool resume = PowerOnDepth == 0 && hosting::Powered(state);
    const monitor::Micros before = host_.Now();
    hosting::PutUnit(state.unit);
    host_.LoadFrom(state);
    if (auto* timeline = host_.Timeline()) {
        // The loaded screen is shown from here on, the state's own time going on from the run's.
        timeline->ClockMoved(before, host_.Now());
        timeline->Presented(host_.Now(), host_.Picture());
    }
    if (!resume) return;
    // The state's power-on goes on here, as the line "on" would start one.
    resuming_ = true;
    ResumeRunLoop();
}

// The artifacts folder goes before the script's own. A script "dir/knob.txt" gives "knob.state",
// and "-" gives "stdin.state".
std::string Executor::FailureStatePath() const {
    const std::filesystem::path folder = !options_.artifactsDir.empty()
                                             ? std::filesystem::path(options_.artifactsDir)
                                             : std::filesystem::path(script_.folder);
    const std::string stem =
        script_.name == "-" ? "stdin" : std::filesystem::path(script_.name).stem().string();
    return (folder / (stem + ".state")).string();
}

void Executor::WriteFailureState() {
    // Cleared before the attempt, so a write that fails is not tried again on every pass.
    failureStatePending_ = false;
    hosting::SavedState state;
    hosting::TakeUnit(state.unit);
    host_.SaveTo(state);
    std::error_code ec;
    if (!options_.artifactsDir.empty()) std::filesystem::create_directories(options_.artifactsDir, ec);
    std::string error;
    // A failed write is only told on standard error; the exit status stays with the check that
    // failed.
    if (!hosting::WriteStateFile(failureStatePath_, state, error)) {
        std::fflush(stdout);
        std::fprintf(stderr, "zeph-bench: the state of the failure: %s\n", error.c_str());
    }
}

void Executor::ReportFailure(int line, const std::string& message, const std::string& detail) {
    ReportFailure(Failure{line, message, detail, std::nullopt, {}});
}

void Executor::ReportFailure(Failure failure) {
    // Set for a controller as well, since the timeline and the approved goldens depend on it and
    // failures_ is not filled then.
    checkFailed_ = true;
    if (auto* timeline = host_.Timeline())
        timeline->Failed(host_.Now(), failure.line, failure.message, failure.detail, false);
    if (controller_ != nullptr) {
        controller_->Failed(failure);
        return;
    }
    // The path doubles as the mark of the first failure: once it is set, later failures neither
    // replace the state file nor mention it.
    if (options_.stateOnFailure && failureStatePath_.empty()) {
        failureStatePath_ = FailureStatePath();
        // Where the unit's own stack holds the rest, the end of the frame that follows.
        const bool now = hosting::StateRefusal().empty();
        failure.detail +=
            "  state: " + cli::ShownPath(failureStatePath_) +
            (now ? "" : " (at the first end of a frame after this line: " + hosting::StateRefusal() + ")") +
            "\n";
        // WriteFailureState clears this when it runs straight away. Otherwise it stays set until
        // Pass or RunLines finds that a state can be taken.
        failureStatePending_ = true;
        if (now) WriteFailureState();
    }
    // Empties the buffered prints first, so that where both streams go to one place the failure
    // follows the output that led to it.
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%d: %s\n%s", cli::ShownPath(script_.name).c_str(), failure.line,
                 failure.message.c_str(), failure.detail.c_str());
    failures_.push_back(std::move(failure));
    if (options_.stopOnFailure) Stop(ExitExpectFailed);
}

// With a controller the error is handed over and the run goes on, so callers have to return by
// themselves after calling this. Without one the run stops with ExitScriptError.
void Executor::RunError(const Command& c, const std::string& message) {
    if (auto* timeline = host_.Timeline()) timeline->Failed(host_.Now(), c.line, message, "", true);
    if (controller_ != nullptr) {
        controller_->Erred(message);
        return;
    }
    std::fflush(stdout);
    error_ = Where(c) + ": " + message;
    std::fprintf(stderr, "%s\n", error_.c_str());
    Stop(ExitScriptError);
}

void Executor::GoldenWritten(const Command& c, const std::string& what) {
    const std::string note = Where(c) + ": " + what;
    if (controller_ != nullptr) {
        controller_->Noted(note);
        return;
    }
    notes_.push_back(note);
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", note.c_str());
}

// A controller gets both kinds of note through Noted; only without one are they kept in separate
// lists.
void Executor::GoldenWithheld(const Command& c, const std::string& what) {
    const std::string note = Where(c) + ": " + what;
    if (controller_ != nullptr) {
        controller_->Noted(note);
        return;
    }
    withheld_.push_back(note);
    std::fprintf(stderr, "%s\n", note.c_str());
}

} // namespace zeph::bench
