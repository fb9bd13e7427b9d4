#include "cli/whole_file.h"

#include "cli/tests/made_folders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace zeph::cli {
namespace {

namespace fs = std::filesystem;

std::string Folder(const std::string& name) {
    return zeph::test::MadeFolder("whole-file-" + name);
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A link planted where the file is written first (the name the writers
// used, PATH.part<PID>) is not written through: what it points at stays.
TEST(WholeFile, APlantedLinkIsNeverWrittenThrough) {
    const std::string folder = Folder("link");
    const std::string victim = folder + "/victim";
    std::ofstream(victim) << "keep";
    const std::string path = folder + "/out.lcd";
    ASSERT_EQ(symlink(victim.c_str(), (path + ".part" + std::to_string(getpid())).c_str()), 0);
    std::string reason;
    ASSERT_TRUE(WriteWholeFile(path, "picture", reason)) << reason;
    EXPECT_EQ(Read(path), "picture");
    EXPECT_EQ(Read(victim), "keep");
    EXPECT_TRUE(fs::is_symlink(path + ".part" + std::to_string(getpid())));
}

// Whole or not at all: a write that fails (past the file size limit, as on
// a full disk) leaves the file as it was and nothing beside it; where a
// file cannot be renamed over it is written as it is.
TEST(WholeFile, AFailedWriteLeavesTheFileAsItWas) {
    IgnoreFileSizeSignal();
    const std::string folder = Folder("fail");
    std::ofstream(folder + "/old") << "before";
    const struct {
        std::string path;
        std::size_t bytes;
        rlim_t limit; // the file size limit, 0 none
        bool ok;
        const char* reason;
    } cases[] = {
        {folder + "/old", 100, 0, true, ""},
        {folder + "/old", 100000, 4096, false, "File too large"},
        {folder + "/new", 100000, 4096, false, "File too large"},
        {folder, 10, 0, false, "Is a directory"},
        {folder + "/no/such/folder", 10, 0, false, "No such file or directory"},
        {"/dev/null", 100000, 0, true, ""}, // a device: written as it is
    };
    for (const auto& c : cases) {
        std::ofstream(folder + "/old") << "before";
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        if (c.limit > 0) {
            const rlimit limit{c.limit, before.rlim_max};
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        }
        std::string reason;
        const bool ok = WriteWholeFile(c.path, std::string(c.bytes, 'x'), reason);
        setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_EQ(ok, c.ok) << c.path << " " << c.bytes;
        EXPECT_EQ(reason, c.reason) << c.path << " " << c.bytes;
        if (c.ok && c.path != "/dev/null") {
            EXPECT_EQ(Read(c.path), std::string(c.bytes, 'x'));
            continue;
        }
        EXPECT_EQ(Read(folder + "/old"), "before") << c.path;
        EXPECT_EQ(Names(folder), std::vector<std::string>{"old"}) << c.path;
    }
}

} // namespace
} // namespace zeph::cli
