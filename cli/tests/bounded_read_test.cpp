#include "cli/bounded_read.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace zeph::cli {
namespace {

TEST(ReadAtMost, TakesUpToTheLimitAndSaysWhenThereWasMore) {
    const struct {
        std::size_t size;
        bool longer;
        std::size_t kept; // bytes read
    } cases[] = {{0, false, 0}, {10, false, 10}, {11, true, 11}, {500000, true, 11}};
    for (const auto& c : cases) {
        std::istringstream in(std::string(c.size, 'x'));
        std::string text;
        EXPECT_EQ(ReadAtMost(in, 10, text), c.longer) << c.size;
        EXPECT_EQ(text.size(), c.kept) << c.size;
    }
}

TEST(ReadFileAtMost, RefusesWhatItCannotReadWhole) {
    const std::string folder = ::testing::TempDir();
    const std::string file = folder + "/bounded-read.txt";
    std::ofstream(file) << "0123456789";
    const struct {
        std::string path;
        std::size_t limit;
        bool ok;
        const char* reason;
    } cases[] = {
        {file, 10, true, ""},
        {file, 9, false, "too long"},
        {"/dev/zero", 1000, false, "too long"}, // a device without an end
        {folder, 1000, false, "is a folder"},
        {folder + "/no-such-file", 1000, false, "No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string text;
        std::string reason;
        EXPECT_EQ(ReadFileAtMost(c.path, c.limit, "too long", text, reason), c.ok) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
        if (c.ok) {
            EXPECT_EQ(text, "0123456789");
        }
        EXPECT_LE(text.size(), c.limit + 1) << c.path;
    }
}

} // namespace
} // namespace zeph::cli
