// Folders a test process makes under the test's temporary folder, removed
// when that process ends with every test passed, so that a machine that runs
// the tests all day does not fill its disk; a failed test's stay, to be
// looked at, and ZEPH_KEEP_TEST_FOLDERS=1 keeps them all. Only the process
// that made a folder removes it: a forked child that exits leaves them to its
// parent. The list is made at the first folder, after the test framework's
// own state, so it is gone before that state is.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace zeph::test {

class MadeFolders {
  public:
    static MadeFolders& Of() {
        static MadeFolders made;
        return made;
    }

    // A fresh folder named PREFIX and six random characters.
    std::string Make(std::string_view prefix) {
        std::string pattern = ::testing::TempDir() + std::string(prefix) + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp " << pattern << " failed";
            return pattern;
        }
        paths_.push_back(pattern);
        return pattern;
    }

    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;

    ~MadeFolders() {
        const char* keep = std::getenv("ZEPH_KEEP_TEST_FOLDERS");
        if (getpid() != owner_ || (keep != nullptr && std::string_view(keep) == "1")) return;
        if (!::testing::UnitTest::GetInstance()->Passed()) return;
        for (const std::string& path : paths_) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }

  private:
    MadeFolders() = default;
    pid_t owner_ = getpid();
    std::vector<std::string> paths_;
};

inline std::string MadeFolder(std::string_view prefix) {
    return MadeFolders::Of().Make(prefix);
}

} // namespace zeph::test
