#include "cli/message_text.h"

#include <gtest/gtest.h>
#include <string>

namespace zeph::cli {
namespace {

TEST(Shown, EscapesWhatATerminalWouldActOn) {
    const struct {
        std::string given;
        const char* shown;
    } cases[] = {
        {"plain words 1.5 'quoted'", "plain words 1.5 'quoted'"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {std::string("a\0b", 3), "a\\x00b"}, // a NUL no longer ends the message
        {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
        {"back\\slash", "back\\\\slash"}, // so that \x1b written by hand stays apart
        {"\x7f\x80\xff", "\\x7f\\x80\\xff"},
        {"caf\xc3\xa9", "caf\\xc3\\xa9"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(c.given), c.shown) << c.shown;
}

TEST(Shown, CutsALongTextAndSaysHowLongItWas) {
    EXPECT_EQ(Shown(std::string(MaxShownBytes, 'x')), std::string(MaxShownBytes, 'x'));
    EXPECT_EQ(Shown(std::string(10 * 1024 * 1024, 'x')),
              std::string(MaxShownBytes, 'x') + "... (10485760 bytes)");
    EXPECT_EQ(Shown("abcdef", 3), "abc... (6 bytes)");
    // The cut counts the bytes given, not the escapes written.
    EXPECT_EQ(Shown("\x1b\x1b\x1b\x1b", 2), "\\x1b\\x1b... (4 bytes)");
}

} // namespace
} // namespace zeph::cli
