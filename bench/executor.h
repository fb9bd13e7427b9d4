// Runs a checked script against the instrument. The bench's host runs the
// instrument; the executor interprets the script in its passes: each
// event-processing pass of a running loop runs script lines until one of
// them is a wait; while no loop runs, lines run one after another. It keeps
// the script's place, the pending wait, the replays playing and what the
// run found.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_host.h"
#include "bench/checks.h"
#include "bench/findings.h"
#include "bench/golden_store.h"
#include "bench/replay.h"
#include "bench/run_options.h"
#include "bench/script.h"
#include "bench/script_outcome.h"
#include "core/host.h"
#include "monitor/record.h"

namespace zeph::bench {

// Drives an executor command by command in place of a script (the server
// of --serve), and takes what the commands print and report. Without one,
// the script's commands run and their prints and reports go to standard
// output and standard error, and a command that cannot do its work ends
// the run.
class Controller {
  public:
    // The next command, once the one before has run and its wait, if any,
    // has ended; nullptr ends the run. A replay, and under --update an
    // expect lcd, stays where it is until the run ends: the executor
    // refers to the one while it plays, to the other as it writes the
    // goldens at the end.
    virtual const Command* Next() = 0;
    virtual void Printed(const std::string& text) = 0;
    virtual void Failed(const Failure& failure) = 0;
    // A golden written, or one --update left as it was.
    virtual void Noted(const std::string& note) = 0;
    // A command that could not do its work; the run goes on.
    virtual void Erred(const std::string& message) = 0;
    // The text of the line Next gave last, as written, for the timeline.
    virtual std::string_view Source() const { return {}; }

  protected:
    ~Controller() = default;
};

class Executor final : private HostDriver, private Findings {
  public:
    Executor(const Script& script, const RunOptions& options, Controller* controller = nullptr);
    // Runs the whole script; returns the exit status: 0 when every check
    // held, 1 when some failed, 2 when the script could not run to its end.
    int Run();

    // Records a failed check at a script line and prints it on standard
    // error as "SCRIPT:LINE: MESSAGE" and the detail. Unless the run stops at
    // the first failure, the script goes on.
    void ReportFailure(int line, const std::string& message, const std::string& detail = "");
    void ReportFailure(Failure failure);

    const std::vector<Failure>& Failures() const { return failures_; }
    // Goldens written, one line each.
    const std::vector<std::string>& Notes() const { return notes_; }
    // Goldens --update left as they were since a check failed, one line each.
    const std::vector<std::string>& Withheld() const { return withheld_; }
    // Why the script could not run to its end; empty when it did.
    const std::string& Error() const { return error_; }
    // With --timeline: the page the run's timeline was written to; empty when none was.
    const std::string& TimelinePath() const { return timelinePath_; }
    // The timeline of the run so far written to a page (and its data file
    // beside it); false with the reason when there is none or it cannot be written.
    bool WriteTimeline(const std::string& path, std::string& reason);

    // What a controller looks at between commands: the picture last
    // presented, the lamp, and the link monitor's records completed since
    // they were last taken (as print frames takes them), with how many older
    // ones were dropped meanwhile.
    const u8* Picture() const { return host_.Picture(); }
    Lamp LampColour() const { return host_.LampColour(); }
    std::vector<monitor::Record> TakeFrames(std::size_t& dropped) { return host_.TakeFrames(dropped); }
    // The run's clock (virtual time, unless --realtime).
    monitor::Micros Now() const { return host_.Now(); }

  private:
    // The host's pass: the script's lines run in it once its wait is over.
    void Pass() override;
    // A byte the unit sent, for the replays that check them.
    void Sent(u8 b) override;
    void Failed(Failure failure) override { ReportFailure(std::move(failure)); }
    void Erred(const Command& c, const std::string& message) override { RunError(c, message); }
    void GoldenWritten(const Command& c, const std::string& what) override;
    void GoldenWithheld(const Command& c, const std::string& what) override;

    // While a replay plays in a running loop, its clock drives the timer.
    bool ReplayDrivesTimer() const;
    void ReportMismatch(const Command& c, const ReplayMismatch& m);
    // Whether a pending wait lets this pass run script lines (reporting a
    // wait until that ran out of time).
    bool WaitIsOver();
    // The timer of virtual time, unless a replay's clock moves it.
    void AdvanceVirtualTime(std::int64_t ms);
    // A timed wait while the instrument is off: only the timer moves.
    void WaitWhileOff(std::int64_t ms);
    // Runs lines until a wait ends the pass (inPass) or the script stops.
    void RunLines(bool inPass);
    void Execute(const Command& c);
    // save state and load state: refused, with the reason, where the unit's
    // own stack holds part of its state or a replay plays.
    std::string StateRefusal() const;
    bool ReplayPlaying() const;
    void SaveState(const Command& c);
    void LoadState(const Command& c);
    // --state-on-failure: NAME.state in the artifacts' folder (or the
    // script's), written at the first failure, or at the end of the frame
    // after it where the unit's own stack holds the rest.
    std::string FailureStatePath() const;
    void WriteFailureState();
    void RunError(const Command& c, const std::string& message);
    // At the end of the run: the timeline written when it is to be kept.
    void KeepTimeline();
    // Stops the run with an error once its time limit has passed.
    bool OutOfTime();
    void Stop(int status);
    void Emit(const char* text, std::size_t size);
    std::string Where(const Command& c) const;

    const Script& script_;
    RunOptions options_;
    Controller* controller_;
    BenchHost host_;
    GoldenStore goldens_;
    Checks checks_;
    std::size_t next_ = 0;
    bool stopped_ = false;
    int status_ = ExitOk;
    std::int64_t skipPasses_ = 0;
    bool resuming_ = false;        // a loaded state's power-on goes on: its pass's lines run next
    std::string failureStatePath_; // set at the first failure, with --state-on-failure
    bool failureStatePending_ = false;
    // A pending "wait Nms" or "wait until ... within Nms": virtual
    // milliseconds left, or in real time the wall-clock deadline.
    bool timed_ = false;
    std::int64_t msLeft_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    const Command* until_ = nullptr; // a pending wait until
    std::int64_t untilPasses_ = 0;   // passes it has left when not timed
    std::uint64_t untilFrom_ = 0;    // wait until frame: the records taken before it began
    struct Playing {
        const Command* command;
        Replay replay;
    };
    std::vector<Playing> replays_;
    std::vector<Failure> failures_;
    std::vector<std::string> notes_;
    std::vector<std::string> withheld_;
    std::string error_;
    std::string timelinePath_;
    bool checkFailed_ = false; // a check failed, reported to the controller or listed in failures_
    std::chrono::steady_clock::time_point timeLimit_;
};

} // namespace zeph::bench
