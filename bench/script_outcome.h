// What a run of a script comes to: the failed checks the bench reports as
// it runs, and what the runner gathers of each script, with the lines that
// tell it (the runner prints them, the reports show them).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "hosting/screen_diff.h"

namespace zeph::bench {

// One failed check: the script line, one line of what was expected and what
// was found, and the lines that go with it (a marked picture, file names).
struct Failure {
    int line = 0;
    std::string message;
    std::string detail; // empty, or lines each ending in a line feed
    // A differing screen: how it differs, and the pictures written of it
    // (the found picture as text, then the found, golden and difference PNGs).
    std::optional<hosting::ScreenDifference> screen;
    std::vector<std::string> pictures;
};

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
    std::string timeline; // with --timeline: the page of its timeline, when one was written
    // With --coverage: what it exercised, as a coverage file's text without
    // its pictures, and those as page names and their bytes.
    std::string coverage;
    std::vector<std::pair<std::string, std::string>> coveragePictures;
};

// "PASS  s.zb", "FAIL  s.zb:12: expected ..., found ...", "ERROR ...".
std::string OutcomeLine(const ScriptOutcome& outcome);
// "3 passed, 1 failed" and ", 2 errors" when some scripts could not run.
std::string SummaryLine(std::span<const ScriptOutcome> outcomes);

} // namespace zeph::bench
