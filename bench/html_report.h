// A report of a run of many scripts for a person to open after a red CI run:
// one self-contained HTML page (no network, the pictures inline as data:
// PNGs) with the summary, a row a script, and for each failure its message,
// its detail and the golden, the screen and the difference side by side.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "bench/script_outcome.h"

namespace zeph::bench {

// What the page says of the run itself, beneath its heading: when it began
// and how it was started, with the bench's version, so that a page found
// later tells which run it shows.
struct RunHeading {
    std::string commandLine; // as a shell would take it again
    std::time_t started = 0;
    std::string folder; // where the page is written: its links to the timelines lead from there
};

std::string HtmlReport(std::span<const ScriptOutcome> outcomes, const RunHeading& heading);

// A command line as a shell takes it back: each word as it is, or between
// single quotes when it holds anything else than letters, digits and
// _@%+=:,./- ("--html 'my report.html'").
std::string ShellWords(int argc, char** argv);

// "2027-01-04 05:12:33 +0000": the local time, with its offset from UTC.
std::string LocalTimeText(std::time_t t);

} // namespace zeph::bench
