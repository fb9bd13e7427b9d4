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
    bool timeoutGiven = false;
    bool help = false;
    bool version = false;
    bool list = false; // print the scripts the run would take, and run none
    // --shard K/N: the run takes slice K (1..N) of N; 0/0 takes them all.
    int shard = 0;
    int shards = 0;
    // --shard-total N: the shards of a Kubernetes Indexed Job, its index from JOB_COMPLETION_INDEX.
    int shardTotal = 0;
    std::string shardStatusFile; // touched when the shard is taken from Bazel's variables
    std::string durationsPath;   // --durations: a JUnit report whose times deal the shards
    bool json = false;           // --list --json
    bool serve = false;          // --serve: requests on standard input instead of a script
    bool mcp = false;            // --mcp: the Model Context Protocol on standard input and output
    std::string root;            // --root: the folder a served request's files are taken from
    // --coverage-report: the operands are coverage files to merge and report.
    bool coverageReport = false;
    // One script without a report runs in this process, printing as it goes;
    // anything else runs through the runner.
    bool ManyScripts() const {
        return scripts.size() > 1 || jobsGiven || !runner.junitPath.empty() || !runner.htmlPath.empty() ||
               shards > 0;
    }
};

// Slice k (1..n) of n of the scripts, in the order given: the distinct paths
// in sorted order are dealt out to the slices in turn, so that every script
// falls in exactly one slice, the same one on every machine, and the slices
// differ in size by one script at most.
std::vector<std::string> ShardOf(const std::vector<std::string>& scripts, int k, int n);

// Reads the arguments; on a bad one prints why (see cli/options.h) and
// returns false.
bool ParseCommandLine(int argc, char** argv, CommandLine& line);

std::string UsageText();

} // namespace zeph::bench
