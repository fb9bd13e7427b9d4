#include "hosting/path_root.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "cli/message_text.h"

namespace zeph::hosting {
namespace {

// The kernel's answer to opening path under dir with nothing above dir
// reachable: 0 when it is there (and beneath), else the errno (EXDEV: it
// leads out; ENOENT: not there; ENOSYS: no openat2).
int OpenBeneath(int dir, const std::string& path, bool follow) {
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long fd = syscall(SYS_openat2, dir, path.c_str(), &how, sizeof how);
    if (fd < 0) return errno;
    close(static_cast<int>(fd));
    return 0;
}

// The same answer from the real paths, for a kernel without openat2.
int FindBeneath(const std::string& root, const std::string& path, bool follow) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path whole = fs::path(root) / path;
    if (!follow && fs::is_symlink(fs::symlink_status(whole, ec))) return 0;
    const auto beneath = [&root](const fs::path& real) {
        const std::string text = real.string();
        return text == root || text.compare(0, root.size() + 1, root + "/") == 0;
    };
    const fs::path real = fs::canonical(whole, ec);
    if (!ec) return beneath(real) ? 0 : EXDEV;
    const int failed = ec.value();
    // A link to nothing leads out when what it names would lie outside.
    if (failed == ENOENT && fs::is_symlink(fs::symlink_status(whole, ec))) {
        const fs::path target = fs::read_symlink(whole, ec);
        const fs::path named = fs::weakly_canonical(whole.parent_path() / target, ec);
        if (!ec && !beneath(named)) return EXDEV;
        return ENOENT;
    }
    return failed;
}

std::string Quoted(const std::string& path) {
    return "'" + cli::ShownPath(path) + "'";
}

} // namespace

PathRoot::~PathRoot() {
    if (fd_ >= 0) close(fd_);
}

bool PathRoot::Open(const std::string& folder, std::string& reason, Check check) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    char real[PATH_MAX];
    if (fd < 0 || realpath(folder.c_str(), real) == nullptr) {
        reason = std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
    folder_ = real;
    check_ = check;
    return true;
}

bool PathRoot::Resolve(const std::string& given, std::string& resolved, std::string& reason) const {
    if (given.empty()) {
        reason = "an empty path";
        return false;
    }
    if (given[0] == '/') {
        reason = Quoted(given) + " is absolute: paths are named from the root folder";
        return false;
    }
    const std::string out = Quoted(given) + " leads out of the root folder";
    // The words of the path; a `..` above the root leads out by its words alone.
    std::vector<std::string> parts;
    int depth = 0;
    for (std::size_t at = 0; at <= given.size();) {
        const std::size_t end = std::min(given.find('/', at), given.size());
        const std::string part = given.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        depth += part == ".." ? -1 : 1;
        if (depth < 0) {
            reason = out;
            return false;
        }
        parts.push_back(part);
    }
    std::string joined;
    for (const std::string& p : parts)
        joined += (joined.empty() ? "" : "/") + p;
    // The longest start of it that is there is resolved by the kernel; a
    // link at the end of a start that is not there leads nowhere yet, and
    // may lead out once what it names is made.
    bool kernel = check_ == Check::Kernel;
    for (std::size_t n = parts.size(); n > 0; --n) {
        std::string start;
        for (std::size_t i = 0; i < n; ++i)
            start += (i == 0 ? "" : "/") + parts[i];
        int found = kernel ? OpenBeneath(fd_, start, true) : FindBeneath(folder_, start, true);
        if (found == ENOSYS || found == EPERM) {
            kernel = false;
            found = FindBeneath(folder_, start, true);
        }
        if (found == 0) break;
        if (found == EXDEV) {
            reason = out;
            return false;
        }
        if (found != ENOENT) {
            reason = Quoted(given) + ": " + std::strerror(found);
            return false;
        }
        if ((kernel ? OpenBeneath(fd_, start, false) : FindBeneath(folder_, start, false)) == 0) {
            reason = Quoted(given) + " holds a symbolic link to what is not there";
            return false;
        }
    }
    resolved = joined.empty() ? folder_ : folder_ + "/" + joined;
    return true;
}

} // namespace zeph::hosting
