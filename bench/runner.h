// Many scripts in one run: each script runs in a process of its own (the
// instrument's state is process-wide), a few at a time. One line a script is
// printed in the order the scripts were given, then a summary line.
#pragma once

#include <string>
#include <vector>

#include "bench/executor.h"

namespace zeph::bench {

// What became of one script.
struct ScriptOutcome {
    enum class Result { Passed, Failed, Error };
    std::string script; // as given
    Result result = Result::Error;
    std::vector<Failure> failures;
    std::vector<std::string> notes;    // goldens written, when allowed
    std::vector<std::string> withheld; // goldens --update left, since a check failed
    std::string error;                 // Error: why the script could not run to its end
    std::string out;                   // what it printed on standard output
    std::string err;                   // and on standard error
    double seconds = 0;
};

struct RunnerOptions {
    RunOptions run;
    int jobs = 1;          // scripts running at once
    std::string junitPath; // empty: no report
    std::string htmlPath;  // empty: no page
};

// Runs every script and prints its line and the summary on standard output.
// Returns 0 when every script passed, 2 when some could not run (or the
// report could not be written), otherwise 1.
int RunScripts(const std::vector<std::string>& scripts, const RunnerOptions& options);

// "PASS  s.zb", "FAIL  s.zb:12: expected ..., found ...", "ERROR ...".
std::string OutcomeLine(const ScriptOutcome& outcome);
// "3 passed, 1 failed" and ", 2 errors" when some scripts could not run.
std::string SummaryLine(const std::vector<ScriptOutcome>& outcomes);

} // namespace zeph::bench
