// Many scripts in one run: each script runs in a process of its own (the
// instrument's state is process-wide), a few at a time. One line a script is
// printed in the order the scripts were given, then a summary line.
#pragma once

#include <string>
#include <vector>

#include "bench/run_options.h"
#include "bench/script_outcome.h"

namespace zeph::bench {

struct RunnerOptions {
    RunOptions run;
    int jobs = 1;             // scripts running at once
    std::string junitPath;    // empty: no report
    std::string htmlPath;     // empty: no page
    std::string coveragePath; // what the scripts exercised, merged; empty: not counted
    std::string commandLine;  // how the run was started, for the page
};

// Runs every script and prints its line and the summary on standard output.
// Returns 0 when every script passed, 2 when some could not run (or the
// report could not be written), otherwise 1.
int RunScripts(const std::vector<std::string>& scripts, const RunnerOptions& options);

} // namespace zeph::bench
