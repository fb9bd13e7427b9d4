// Text in the JUnit and HTML reports: UTF-8 as it is, markup as entities,
// and every byte a reader would refuse or misread as \xNN. The expected
// forms are the UTF-8 encodings as the Unicode standard gives them.
#include <gtest/gtest.h>

#include <string>

#include "bench/junit_report.h"

namespace zeph::bench {
namespace {

TEST(ReportText, KeepsUtf8AndEscapesMarkupAndWhatIsNotUtf8) {
    const struct {
        const char* what;
        std::string text;
        std::string written;
    } Cases[] = {
        {"degree sign, two bytes", "heading 300\xC2\xB0", "heading 300\xC2\xB0"},
        {"middle dot", "for 4 s \xC2\xB7 0 bad", "for 4 s \xC2\xB7 0 bad"},
        {"arrow, three bytes", "compass sensor \xE2\x86\x92 display", "compass sensor \xE2\x86\x92 display"},
        {"four bytes, and the last code point", "\xF0\x9D\x84\x9E \xF4\x8F\xBF\xBD",
         "\xF0\x9D\x84\x9E \xF4\x8F\xBF\xBD"},
        {"markup", "<a & \"b\">", "&lt;a &amp; &quot;b&quot;&gt;"},
        {"tab and line feed", "a\tb\n", "a\tb\n"},
        {"ASCII controls", std::string("\x1B[2J\r\x7F") + '\0', "\\x1B[2J\\x0D\\x7F\\x00"},
        {"a lone lead byte", "\xC2", "\\xC2"},
        {"a lead byte before ASCII",
         "\xC2"
         "A",
         "\\xC2A"},
        {"a lone continuation byte", "\xB0", "\\xB0"},
        {"a sequence cut short", "x\xE2\x86", "x\\xE2\\x86"},
        {"overlong", "\xC0\xAF \xE0\x80\xAF", "\\xC0\\xAF \\xE0\\x80\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"a C1 control, U+0085", "\xC2\x85", "\\xC2\\x85"},
        {"noncharacters U+FFFE and U+FDD0", "\xEF\xBF\xBE\xEF\xB7\x90", "\\xEF\\xBF\\xBE\\xEF\\xB7\\x90"},
        {"the last character before them, U+FFFD", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
    };
    for (const auto& c : Cases)
        EXPECT_EQ(XmlEscaped(c.text), c.written) << c.what;
}

} // namespace
} // namespace zeph::bench
