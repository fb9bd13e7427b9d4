// A coverage file read back for people: the summary on the terminal, with
// what was never reached, and a page to open in a browser with the pictures
// of the pages entered and their key events.
#pragma once

#include <string>
#include <vector>

#include "bench/coverage.h"

namespace zeph::bench {

// Reached of reachable, one group of CoverageGroups.
struct GroupFigure {
    std::string title;
    std::size_t reached = 0;
    std::size_t total = 0;
    std::vector<std::string> never; // in the tables' order
};
std::vector<GroupFigure> GroupFigures(const Coverage& c);

// One line of every group's figures ("pages 14/16 · key events on pages
// 41/80 · ..."), then a line a group with its share and what it never reached.
std::string CoverageSummary(const Coverage& c);
std::string CoverageHtml(const Coverage& c, const std::string& commandLine);

// zeph-bench --coverage-report FILE... [--html OUT]: merges the files, prints
// the summary, writes the page; returns the exit status.
int CoverageReport(const std::vector<std::string>& files, const std::string& htmlPath,
                   const std::string& mergedPath, const std::string& commandLine);

} // namespace zeph::bench
