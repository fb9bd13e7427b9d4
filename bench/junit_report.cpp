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

// The length of the UTF-8 character at text[at] when it is one a reader
// shows as a character, otherwise 0: a byte that starts no character, a
// sequence cut short, too long for its code point or for a surrogate, a
// control character (U+0080..U+009F) or a noncharacter (U+FDD0..U+FDEF, and
// the last two of every plane), which XML or HTML refuse.
std::size_t ShowableCharacterLength(const std::string& text, std::size_t at) {
    // The lead byte's form: the sequence's length, the bits of the lead
    // byte that belong to the code point, and the least code point of that
    // length.
    static const struct {
        unsigned char first, last;
        std::size_t length;
        unsigned char bits;
        char32_t least;
    } Leads[] = {{0xC2, 0xDF, 2, 0x1F, 0x80}, {0xE0, 0xEF, 3, 0x0F, 0x800}, {0xF0, 0xF4, 4, 0x07, 0x10000}};
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t n = 0;
    char32_t code = 0;
    char32_t least = 0;
    for (const auto& form : Leads) {
        if (lead < form.first || lead > form.last) continue;
        n = form.length;
        code = lead & form.bits;
        least = form.least;
    }
    if (n == 0) return 0;
    if (text.size() - at < n) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0u) != 0x80u) return 0;
        code = code << 6 | (next & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool control = code <= 0x9F;
    const bool noncharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFEu) == 0xFFFEu;
    if (code < least || code > 0x10FFFF || surrogate || control || noncharacter) return 0;
    return n;
}

} // namespace

std::string XmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char ch = text[i];
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (c >= 0x80) {
                const std::size_t n = ShowableCharacterLength(text, i);
                if (n > 0) {
                    out.append(text, i, n);
                    i += n;
                    continue;
                }
            }
            if ((c < 0x20 && ch != '\n' && ch != '\t') || c >= 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            } else {
                out += ch;
            }
        }
        ++i;
    }
    return out;
}

std::string JunitReport(std::span<const ScriptOutcome> outcomes) {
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
