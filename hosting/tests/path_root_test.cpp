/*
 * Builds a small folder tree with symbolic links in the test's temporary folder and runs one table
 * of paths through PathRoot::Resolve. The table runs once for each kind of check, and both must
 * give the same answers in the same words. Accepted paths are compared with the canonical root
 * folder plus the expected rest, refused ones by their reason.
 */
#include "hosting/path_root.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace zeph::hosting {
namespace {

namespace fs = std::filesystem;

// root/ holds sub/, a link to sub, a link out to a folder beside root, a
// link within sub up and out, and links to nothing, outside and in.
TEST(PathRoot, TakesPathsFromTheRootAndRefusesThoseThatLeadOut) {
    // The process number keeps test runs at the same time apart. A tree left by an earlier run
    // with that number is removed first, since making a link that already exists would throw.
    const fs::path base = fs::path(::testing::TempDir()) / ("path-root-" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "root/sub");
    fs::create_directories(base / "outside");
    fs::create_directory_symlink("sub", base / "root/in");
    fs::create_directory_symlink(base / "outside", base / "root/out");
    // A relative link is followed from the folder that holds it, so from root/sub this leads to
    // base/outside.
    fs::create_directory_symlink("../../outside", base / "root/sub/up");
    fs::create_symlink(base / "outside/none", base / "root/dangling");
    fs::create_symlink("none-yet", base / "root/nowhere");
    std::string reason;
    // The temporary folder may itself lie behind a link, so the expected folder is made canonical
    // before it is compared.
    const std::string folder = fs::canonical(base / "root").string();
    const struct {
        const char* given;
        const char* resolved; // from the root; nullptr: refused
        const char* reason;
    } cases[] = {
        {"x.lcd", "x.lcd", ""},
        {"sub/x.lcd", "sub/x.lcd", ""},
        {"new/folders/x.lcd", "new/folders/x.lcd", ""}, // made when written
        {"./sub//x.lcd", "sub/x.lcd", ""},
        {"sub/../x.lcd", "sub/../x.lcd", ""},
        {"in/x.lcd", "in/x.lcd", ""}, // a link that stays inside
        {".", "", ""},
        {"../x.lcd", nullptr, "'../x.lcd' leads out of the root folder"},
        {"sub/../../x.lcd", nullptr, "'sub/../../x.lcd' leads out of the root folder"},
        {"/etc/shadow", nullptr, "'/etc/shadow' is absolute: paths are named from the root folder"},
        {"out", nullptr, "'out' leads out of the root folder"},
        {"out/x.lcd", nullptr, "'out/x.lcd' leads out of the root folder"},
        {"out/new/x.lcd", nullptr, "'out/new/x.lcd' leads out of the root folder"},
        {"sub/up/x.lcd", nullptr, "'sub/up/x.lcd' leads out of the root folder"},
        {"dangling", nullptr, "'dangling' leads out of the root folder"},
        // Inside, but it would lead wherever what it names is put.
        {"nowhere", nullptr, "'nowhere' holds a symbolic link to what is not there"},
        {"", nullptr, "an empty path"},
    };
    for (const PathRoot::Check check : {PathRoot::Check::Kernel, PathRoot::Check::RealPaths}) {
        PathRoot root;
        ASSERT_TRUE(root.Open((base / "root").string(), reason, check)) << reason;
        EXPECT_EQ(root.Folder(), folder);
        for (const auto& c : cases) {
            // A value no case expects, so a Resolve that succeeds without filling it in is
            // noticed.
            std::string resolved = "unset";
            reason.clear();
            const bool ok = root.Resolve(c.given, resolved, reason);
            const char* by = check == PathRoot::Check::Kernel ? " (kernel)" : " (real paths)";
            EXPECT_EQ(ok, c.resolved != nullptr) << c.given << by;
            EXPECT_EQ(reason, c.reason) << c.given << by;
            if (c.resolved != nullptr) {
                // "." expects the folder alone, with no slash after it. "sub/../x.lcd" keeps its
                // ".." in the result, while "./sub//x.lcd" is shortened to "sub/x.lcd".
                EXPECT_EQ(resolved, std::string(c.resolved).empty() ? folder : folder + "/" + c.resolved)
                    << c.given << by;
            }
        }
    }
    // The link exists but its target does not, so opening it as a root gives the system's own
    // error text.
    PathRoot notAFolder;
    EXPECT_FALSE(notAFolder.Open((base / "root/dangling").string(), reason));
    EXPECT_EQ(reason, "No such file or directory");
    fs::remove_all(base);
}

} // namespace
} // namespace zeph::hosting
