#include "bench/junit_report.h"

#include <cstdio>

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

std::string TestCase(const ScriptOutcome& o) {
    std::string xml = "    <testcase" + Attribute("name", o.script) + Attribute("classname", "zeph-bench") +
                      Attribute("time", Seconds(o.seconds)) + ">\n";
    for (const Failure& f : o.failures) {
        const std::string where = o.script + ":" + std::to_string(f.line);
        xml += "      <failure" + Attribute("message", where + ": " + f.message) + ">" +
               XmlEscaped(f.message + "\n" + f.detail) + "</failure>\n";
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
