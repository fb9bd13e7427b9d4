/*
 * Checks two bounded readers, one on a stream and one on a path, by running tables of cases
 * through them. Their results point opposite ways: ReadAtMost is true when the input went past the
 * limit, ReadFileAtMost when the file was read whole. A refusal by the latter comes with a reason.
 */
#include "cli/bounded_read.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zeph::cli {
namespace {

TEST(ReadAtMost, TakesUpToTheLimitAndSaysWhenThereWasMore) {
    // The limit is 10 throughout: ten bytes fit exactly, and the eleventh makes the result true
    // while the text stays at ten.
    const struct {
        std::size_t size;
        bool longer;
        std::size_t kept; // bytes read
    } cases[] = {{0, false, 0}, {10, false, 10}, {11, true, 10}, {500000, true, 10}};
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
    // The process id keeps test processes that run side by side apart, as mkfifo fails on a name
    // that exists.
    const std::string fifo = folder + "/bounded-read-" + std::to_string(getpid()) + ".fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::size_t limit;
        bool ok;
        const char* reason;
    } cases[] = {
        {file, 10, true, ""},
        {file, 9, false, "too long"},
        // A device may have no end, a FIFO no writer: neither is waited for.
        {"/dev/zero", 1000, false, "is a device, not a regular file"},
        {fifo, 1000, false, "is a FIFO, not a regular file"},
        {"/proc/self/status", 100000, true, nullptr}, // a regular file that tells no size
        {folder, 1000, false, "is a folder"},
        {folder + "/no-such-file", 1000, false, "No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string text;
        std::string reason;
        EXPECT_EQ(ReadFileAtMost(c.path, c.limit, "too long", text, reason), c.ok) << c.path;
        // A null reason in the table means that the text of the reason is not compared.
        if (c.reason != nullptr) {
            EXPECT_EQ(reason, c.reason) << c.path;
        }
        if (c.path == file && c.ok) {
            EXPECT_EQ(text, "0123456789");
        }
        if (c.path == "/proc/self/status") {
            EXPECT_EQ(text.rfind("Name:", 0), 0u) << text;
        }
        // Holds for refused paths too: whatever is left in text may not exceed the limit.
        EXPECT_LE(text.size(), c.limit) << c.path;
    }
    std::remove(fifo.c_str());
}

} // namespace
} // namespace zeph::cli
