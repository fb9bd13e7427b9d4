// The slices of a run for a CI matrix or a test engine's shards: by path
// (every script in exactly one slice, the slices a script apart at most), or
// by the times of an earlier JUnit report, so that the slices take about as
// long: the longest script first, each to the slice with the least time so
// far, a script the report lacks taken at the time its size gives it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zeph::bench {

// Seconds a test case took, by its name (zeph-bench's: the script as it was
// given) and, where the report has one, by its file attribute too.
using Durations = std::map<std::string, double>;

// Reads the testcase elements of a JUnit XML report; false with the reason
// when it cannot be read or holds no test case with a time.
bool ReadDurations(const std::string& path, Durations& durations, std::string& error);

struct PlannedScript {
    std::string script;
    double seconds = 0; // expected
    bool fromReport = false;
};

// Every distinct script with its expected time: from the report, else its
// size in bytes at the report's seconds a byte (a byte a second with no
// report, or none of its scripts in it).
std::vector<PlannedScript> ExpectedTimes(const std::vector<std::string>& scripts, const Durations& durations);

// Slice k (1..n) of n by time, in the order the scripts were given. The same
// on every machine given the same report and scripts.
std::vector<std::string> ShardByTime(const std::vector<std::string>& scripts, int k, int n,
                                     const Durations& durations);

// Expected seconds of each slice (1..n at [0..n-1]).
std::vector<double> ShardTimes(const std::vector<std::string>& scripts, int n, const Durations& durations);

} // namespace zeph::bench
