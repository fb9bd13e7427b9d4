#include "bench/junit_report.h"

#include <cstdio>
#include <filesystem>

namespace zeph::bench {
namespace {

std::string Attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + XmlEscaped(value) + "\"";
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
}

std::string Count(std::size_t n) {
    return std::to_string(n);
}

// The folder of the script from the current folder, so that CI servers group
// the test cases by folder: "tests/scripts", or "." beside the run.
std::string ClassName(const std::string& script) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(script, ec).parent_path();
    std::filesystem::path relative = folder.lexically_relative(std::filesystem::current_path(ec));
    if (relative.empty()) relative = folder;
    return relative.string();
}

std::string TestCase(const ScriptOutcome& o) {
    std::string xml = "    <testcase" + Attribute("name", o.script) +
                      Attribute("classname", ClassName(o.script)) + Attribute("time", Seconds(o.seconds)) +
                      ">\n";
    // One failure a test case, as CI servers count them: the first in the
    // message, every one in the body.
    if (!o.failures.empty()) {
        std::string body;
        for (const Failure& f : o.failures)
            body += o.script + ":" + std::to_string(f.line) + ": " + f.message + "\n" + f.detail;
        const Failure& first = o.failures.front();
        xml += "      <failure" +
               Attribute("message", o.script + ":" + std::to_string(first.line) + ": " + first.message) +
               ">" + XmlEscaped(body) + "</failure>\n";
    }
    if (o.result == ScriptOutcome::Result::Error)
        xml += "      <error" + Attribute("message", o.error) + ">" + XmlEscaped(o.err) + "</error>\n";
    if (!o.out.empty()) xml += "      <system-out>" + XmlEscaped(o.out) + "</system-out>\n";
    if (!o.err.empty()) xml += "      <system-err>" + XmlEscaped(o.err) + "</system-err>\n";
    return xml + "    </testcase>\n";
}

} // namespace

std::string XmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if ((c < 0x20 && ch != '\n' && ch != '\t') || c >= 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            } else {
                out += ch;
            }
        }
    }
    return out;
}

std::string JunitReport(const std::vector<ScriptOutcome>& outcomes) {
    std::size_t failed = 0;
    std::size_t errors = 0;
    double seconds = 0;
    std::string cases;
    for (const ScriptOutcome& o : outcomes) {
        failed += o.result == ScriptOutcome::Result::Failed ? 1 : 0;
        errors += o.result == ScriptOutcome::Result::Error ? 1 : 0;
        seconds += o.seconds;
        cases += TestCase(o);
    }
    const std::string counts = Attribute("tests", Count(outcomes.size())) +
                               Attribute("failures", Count(failed)) + Attribute("errors", Count(errors));
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" + counts + ">\n  <testsuite" +
           Attribute("name", "zeph-bench") + counts + Attribute("time", Seconds(seconds)) + ">\n" + cases +
           "  </testsuite>\n</testsuites>\n";
}

} // namespace zeph::bench
