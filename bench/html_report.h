// A report of a run of many scripts for a person to open after a red CI run:
// one self-contained HTML page (no network, the pictures inline as data:
// PNGs) with the summary, a row a script, and for each failure its message,
// its detail and the golden, the screen and the difference side by side.
#pragma once

#include <string>
#include <vector>

#include "bench/script_outcome.h"

namespace zeph::bench {

std::string HtmlReport(const std::vector<ScriptOutcome>& outcomes);

// The bytes in base64, as a data: URL holds them.
std::string Base64(const std::string& bytes);

} // namespace zeph::bench
