// A JUnit XML report of a run of many scripts, the form CI servers read: one
// test case a script, with its failures (and the difference text of each) or
// the error that stopped it, and what it printed.
#pragma once

#include <string>
#include <vector>

#include "bench/script_outcome.h"

namespace zeph::bench {

std::string JunitReport(std::span<const ScriptOutcome> outcomes);

// Text made safe inside XML and HTML: markup characters as entities, UTF-8
// characters as they are, and every other byte XML 1.0 or HTML refuses
// (control characters, bytes that are not UTF-8) as "\xNN", so that "300°"
// stays "300°" and a lone 0xC2 byte becomes "\xC2".
std::string XmlEscaped(const std::string& text);

} // namespace zeph::bench
