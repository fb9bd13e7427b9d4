// How one script runs, and the bench's exit statuses.
#pragma once

#include <string>

#include "base/types.h"
#include "core/host.h"
#include "hosting/unit_line.h"
#include "monitor/session.h"

namespace zeph::bench {

struct Coverage;

// Watches a whole run as it goes, for whoever compares runs (the saved
// states' determinism test): each picture presented, at the run's time, and
// as a listener of the line's session each record.
class RunWatcher : public monitor::Listener {
  public:
    virtual void Presented(monitor::Micros time, const u8* picture) = 0;

  protected:
    ~RunWatcher() = default;
};

// --timeline: a timeline of every script, of those that failed or erred, or none.
enum class TimelineMode { Off, On, Failed };

struct RunOptions {
    std::string portPath; // empty: the virtual port
    bool realtime = false;
    int passPeriodMs = FramePeriodMs; // with realtime: the steady clock the passes follow
    std::string tracePath;            // a trace of every frame of the run; empty: none
    bool stopOnFailure = false;       // the first failed check ends the script
    bool update = false;              // goldens that differ are rewritten and pass
    std::string artifactsDir;         // where a differing screen's pictures go; empty: the script's folder
    bool stateOnFailure = false;      // the run's state at its first failure, NAME.state beside the pictures
    int timeoutSeconds = 0;           // wall-clock limit of the run; 0: none
    // The line's pace at the start (a script's line command changes it).
    hosting::LinePace linePace = hosting::LinePace::Paced;
    Coverage* coverage = nullptr;  // what the run exercises is counted here; nullptr: not counted
    RunWatcher* watcher = nullptr; // hears every picture and record; nullptr: none
    TimelineMode timeline = TimelineMode::Off; // written beside the pictures, in artifactsDir
};

// Exit statuses of the bench.
enum : int {
    ExitOk = 0,
    ExitExpectFailed = 1,
    ExitScriptError = 2,
};

// "timed out after 5 s": the error of a script stopped by its time limit.
inline std::string TimedOutText(int seconds) {
    return "timed out after " + std::to_string(seconds) + " s";
}

} // namespace zeph::bench
