// The bench's command line.
#pragma once

#include <string>
#include <vector>

#include "bench/runner.h"

namespace zeph::bench {

// A script that runs longer than this (wall clock) is stopped as an error,
// so that a mistaken wait cannot hold a CI job for ever.
inline constexpr int DefaultTimeoutSeconds = 300;

struct CommandLine {
    std::vector<std::string> scripts; // paths, or "-" for standard input
    RunnerOptions runner;             // runner.run: how each script runs
    bool jobsGiven = false;
    bool help = false;
    bool version = false;
    // One script without a report runs in this process, printing as it goes;
    // anything else runs through the runner.
    bool ManyScripts() const { return scripts.size() > 1 || jobsGiven || !runner.junitPath.empty(); }
};

// Reads the arguments; on a bad one prints why (see cli/options.h) and
// returns false.
bool ParseCommandLine(int argc, char** argv, CommandLine& line);

extern const char* const UsageText;

} // namespace zeph::bench
