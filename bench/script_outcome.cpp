/*
 * Turns the outcomes of script runs into the text shown for them: one line for a script, and one
 * count over a whole run. Both functions only read their arguments and keep no state, so they can
 * be called in any order.
 */
#include "bench/script_outcome.h"

#include "cli/message_text.h"

namespace zeph::bench {
namespace {

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string OutcomeLine(const ScriptOutcome& o) {
    switch (o.result) {
    case ScriptOutcome::Result::Passed: {
        std::string line = "PASS  " + cli::ShownPath(o.script);
        if (!o.notes.empty()) line += " (" + Plural(o.notes.size(), "golden", "goldens") + " written)";
        return line;
    }
    case ScriptOutcome::Result::Failed: {
        // Result::Failed must come with at least one entry in failures, since front() of an empty
        // vector is undefined.
        const Failure& first = o.failures.front();
        std::string line =
            "FAIL  " + cli::ShownPath(o.script) + ":" + std::to_string(first.line) + ": " + first.message;
        // The first failure is told in full and the rest only counted: three failures end in "(and
        // 2 more failures)".
        if (o.failures.size() > 1)
            line += " (and " + Plural(o.failures.size() - 1, "more failure", "more failures") + ")";
        if (!o.withheld.empty())
            line +=
                " (" + Plural(o.withheld.size(), "golden", "goldens") + " not updated, since a check failed)";
        return line;
    }
    case ScriptOutcome::Result::Error: return "ERROR " + o.error;
    }
    return {};
}

std::string SummaryLine(std::span<const ScriptOutcome> outcomes) {
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t errors = 0;
    for (const ScriptOutcome& o : outcomes) {
        passed += o.result == ScriptOutcome::Result::Passed ? 1 : 0;
        failed += o.result == ScriptOutcome::Result::Failed ? 1 : 0;
        errors += o.result == ScriptOutcome::Result::Error ? 1 : 0;
    }
    std::string line = std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
    // Passed and failed are told even when 0, errors only when there are some: "2 passed, 0
    // failed, 1 error".
    if (errors > 0) line += ", " + Plural(errors, "error", "errors");
    return line;
}

} // namespace zeph::bench
