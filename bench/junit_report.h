// A JUnit XML report of a run of many scripts, the form CI servers read: one
// test case a script, with its failures (and the difference text of each) or
// the error that stopped it, and what it printed.
#pragma once

#include <string>
#include <vector>

#include "bench/script_outcome.h"

namespace zeph::bench {

std::string JunitReport(const std::vector<ScriptOutcome>& outcomes);

// Text made safe inside XML: markup characters as entities, and bytes XML 1.0
// cannot hold (control characters, anything beyond ASCII) as "\xNN".
std::string XmlEscaped(const std::string& text);

} // namespace zeph::bench
