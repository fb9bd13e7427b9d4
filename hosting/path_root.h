// The folder a server's clients may reach: every path a request names is
// taken from it, and one that leaves it (an absolute path, a `..` above it,
// a symbolic link that leads out) is refused. A bench served to programs
// that are not its user's own (zeph-bench --serve --root DIR, a server for
// agents) holds its clients to it.
//
// The folders that are there are resolved by the kernel, under the root's
// own descriptor, with nothing above it reachable (openat2 with
// RESOLVE_BENEATH; where the kernel has no openat2, by the real paths of
// both). What is not there yet must be plain names. The path handed back is
// opened by name later, so a link planted inside the root between the check
// and that use is not seen: the root is the clients' own folder, not a
// boundary against its other users.
#pragma once

#include <string>

namespace zeph::hosting {

class PathRoot {
  public:
    PathRoot() = default;
    PathRoot(const PathRoot&) = delete;
    PathRoot& operator=(const PathRoot&) = delete;
    ~PathRoot();

    // How the folders that are there are resolved: by the kernel, or by
    // their real paths (as where the kernel has no openat2).
    enum class Check { Kernel, RealPaths };
    // Takes folder as the root; false with the reason when it is no folder.
    bool Open(const std::string& folder, std::string& reason, Check check = Check::Kernel);
    bool IsOpen() const { return fd_ >= 0; }
    // The root's real path.
    const std::string& Folder() const { return folder_; }

    // The path given (from the root) as the path to use, in resolved; false
    // with the reason ("'/etc/shadow' is absolute: paths are named from the
    // root folder", "'../x' leads out of the root folder") when it is
    // refused.
    bool Resolve(const std::string& given, std::string& resolved, std::string& reason) const;

  private:
    int fd_ = -1;
    std::string folder_;
    Check check_ = Check::Kernel;
};

} // namespace zeph::hosting
