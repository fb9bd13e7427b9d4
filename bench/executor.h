// Runs a checked script against the instrument. The bench is the instrument's
// host: each event-processing pass of a running loop runs script lines until
// one of them is a wait; while no loop runs, lines run one after another.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/replay.h"
#include "bench/run_options.h"
#include "bench/script.h"
#include "bench/script_outcome.h"
#include "bench/serial_port.h"
#include "core/host.h"
#include "monitor/link_health.h"
#include "monitor/record_keeper.h"
#include "monitor/session.h"
#include "monitor/trace_recorder.h"

namespace zeph::bench {

class Executor;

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

  protected:
    ~Controller() = default;
};

class Executor : private ReplaySink {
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

    // What a controller looks at between commands: the picture last
    // presented, the lamp, and the link monitor's records completed since
    // they were last taken (as print frames takes them), with how many older
    // ones were dropped meanwhile.
    const u8* Picture() const { return picture_; }
    Lamp LampColour() const { return lamp_; }
    std::vector<monitor::Record> TakeFrames(std::size_t& dropped);

  private:
    static void ProcessEventsThunk();
    static void PresentFrameThunk();
    static void SetLcdVisibleThunk(bool visible);
    static void SetLampThunk(Lamp colour);
    static bool KeyFastCheckedThunk();
    static bool PortConnectedThunk();
    static void WriteByteThunk(u8 b);
    static void AppendLogThunk(const char* line);

    void ProcessEvents();
    // A replay hands over received bytes (its ticks come through Tick).
    void Receive(std::span<const u8> bytes) override;
    // While a replay plays in a running loop, its clock drives the timer.
    bool ReplayDrivesTimer() const;
    void ReportMismatch(const Command& c, const ReplayMismatch& m);
    // Whether a pending wait lets this pass run script lines (reporting a
    // wait until that ran out of time).
    bool WaitIsOver();
    // The timer of virtual time: a tick for every 100 ms gone by.
    void AdvanceVirtualTime(std::int64_t ms);
    // A timed wait while the instrument is off: only the timer moves.
    void WaitWhileOff(std::int64_t ms);
    bool Holds(const Command& c);
    void UntilFailed(const Command& c, const std::string& after);
    // One timer tick; in virtual time it moves the clock on by 100 ms.
    // A replay's ticks come here too.
    void Tick() override;
    // The run's clock for the frames: virtual time (100 ms a tick, and the
    // time a timed wait has gone on since) or, with --realtime, the wall
    // clock, from the start of the run.
    monitor::Micros Now() const;
    void Received(const u8* bytes, std::size_t count);
    std::string FramesText();
    // What arrives between script lines: port input, taken until the time
    // `until` (the wait lasts that long whatever arrives), and the wall-clock
    // timer.
    void ServiceHost(std::chrono::steady_clock::time_point until);
    // With --realtime: the deadline of this pass on the steady pass clock.
    std::chrono::steady_clock::time_point NextPassDue();
    std::chrono::milliseconds PassPeriod() const;
    // Runs lines until a wait ends the pass (inPass) or the script stops.
    void RunLines(bool inPass);
    void Execute(const Command& c);
    std::string SubjectText(const Command& c);
    void Expect(const Command& c);
    void ExpectLcd(const Command& c);
    void ExpectFrames(const Command& c);
    void ExpectHealth(const Command& c);
    // Writes the golden of c from the picture, keeping the '?' pixels of
    // ignored (empty for none); false (and an error) when it cannot.
    bool WriteGolden(const Command& c, const u8* picture, const std::vector<u8>& ignored);
    // With --update: the screen becomes the golden of c, written at the end
    // of the script and only if every other check held.
    void Approve(const Command& c);
    void WriteApproved();
    // Writes the pictures of a differing screen and adds the line that names
    // them to detail; returns where they went. When one cannot be written,
    // nothing is added and error says why.
    std::vector<std::string> WriteArtifacts(const Command& c, const u8* expected, const u8* ignored,
                                            std::string& detail, std::string& error);
    void SaveLcd(const Command& c);
    void RunError(const Command& c, const std::string& message);
    // Stops the run with an error once its time limit has passed.
    bool OutOfTime();
    void Stop(int status);
    void Emit(const std::string& text);
    std::string Where(const Command& c) const;

    const Script& script_;
    RunOptions options_;
    Controller* controller_;
    SerialPort port_;
    HostInterface host_{};
    std::size_t next_ = 0;
    bool stopped_ = false;
    int status_ = ExitOk;
    std::int64_t skipPasses_ = 0;
    // A pending "wait Nms" or "wait until ... within Nms": virtual
    // milliseconds left, or in real time the wall-clock deadline.
    bool timed_ = false;
    std::int64_t msLeft_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    const Command* until_ = nullptr; // a pending wait until
    std::int64_t untilPasses_ = 0;   // passes it has left when not timed
    std::int64_t virtualMs_ = 0;     // virtual time since the last tick it gave
    std::int64_t autoTick_ = 0;
    std::int64_t passesSinceTick_ = 0;
    bool keyFast_ = false;
    Lamp lamp_ = Lamp::Red; // the lamp's colour before the first frame
    u8 picture_[FrameBufferSize] = {};
    std::vector<std::string> log_;
    std::uint64_t logDropped_ = 0;
    std::vector<u8> tx_;
    std::vector<u8> received_;
    std::chrono::steady_clock::time_point nextTick_;
    std::vector<Failure> failures_;
    struct Playing {
        const Command* command;
        Replay replay;
    };
    std::vector<Playing> replays_;
    std::vector<std::string> notes_;
    std::string error_;
    // Goldens whose picture this run has settled, by path: written, or (when
    // updating) found to hold; the line and the picture.
    struct Settled {
        int line;
        std::vector<u8> picture;
        std::vector<u8> ignored; // its '?' pixels; empty for none
    };
    std::map<std::string, Settled> settled_;
    std::vector<const Command*> approved_; // with --update, in the order of their lines
    bool checkFailed_ = false; // a check failed, reported to the controller or listed in failures_
    std::vector<std::string> withheld_;
    std::map<std::string, int> artifactNames_; // artifact names used so far
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point timeLimit_;
    // The virtual clock without --realtime: 40 ms a pass, and the time of
    // ticks and timed waits that come while no pass runs.
    monitor::Micros virtualUs_ = 0;
    // The line: decoded once, for print frames, the trace, the frame counts
    // of expect frames and wait until frame, and expect health.
    monitor::Session line_;
    monitor::RecordKeeper frames_;
    monitor::TraceRecorder trace_;
    FrameTally tally_;
    monitor::LinkHealth health_;
    std::uint64_t untilFrom_ = 0; // wait until frame: the records taken before it began
    std::chrono::steady_clock::time_point passDue_;
};

} // namespace zeph::bench
