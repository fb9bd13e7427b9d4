/*
 * Finds out whether a link leads to a pseudo-terminal served by another running zeph-sensors. The
 * link's target gives the terminal's number, a search of Linux's /proc gives the process holding
 * its master end, and that process's name decides. Whenever a step finds nothing, the answer is an
 * empty string.
 */
#include "sensors/link_owner.h"

#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sensors {
namespace {

std::string LinkTarget(const std::string& path) {
    char target[4096];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    // readlink writes no terminating zero, so the length it returns must bound the string.
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// The number of a pseudo-terminal's /dev/pts/N that is there, or -1.
long PseudoTerminalNumber(const std::string& path) {
    const std::string prefix = "/dev/pts/";
    // "/dev/pts/3" passes and gives 3; "/dev/pts/ptmx" has no number and gives -1.
    if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size() ||
        path.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
        return -1;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return -1;
    return std::stol(path.substr(prefix.size()));
}

// The process holding the master end of pseudo-terminal `number`, or -1:
// the kernel names it in the descriptor's fdinfo ("tty-index:").
long MasterHolder(long number) {
    DIR* processes = opendir("/proc");
    if (processes == nullptr) return -1;
    long holder = -1;
    const std::string index = "tty-index:\t" + std::to_string(number);
    // holder is tested before readdir, so both loops stop at the first match and still reach their
    // closedir.
    for (dirent* p; holder < 0 && (p = readdir(processes)) != nullptr;) {
        const std::string pid = p->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string fds = "/proc/" + pid + "/fd";
        DIR* open = opendir(fds.c_str());
        if (open == nullptr) continue;
        for (dirent* f; holder < 0 && (f = readdir(open)) != nullptr;) {
            const std::string target = LinkTarget(fds + "/" + f->d_name);
            if (target != "/dev/ptmx" && target != "/dev/pts/ptmx") continue;
            std::ifstream info("/proc/" + pid + "/fdinfo/" + f->d_name);
            for (std::string line; std::getline(info, line);) {
                // The whole line must match, so terminal 1 is not taken for "tty-index:" 12.
                if (line == index) holder = std::stol(pid);
            }
        }
        closedir(open);
    }
    closedir(processes);
    return holder;
}

} // namespace

std::string LiveSimulatorBehind(const std::string& link) {
    const std::string target = LinkTarget(link);
    const long number = PseudoTerminalNumber(target);
    if (number < 0) return "";
    const long holder = MasterHolder(number);
    // A terminal held by this very process does not count as another simulator's.
    if (holder < 0 || holder == static_cast<long>(getpid())) return "";
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(holder) + "/comm"), name);
    if (name != "zeph-sensors") return "";
    return target + " of zeph-sensors (pid " + std::to_string(holder) + ")";
}

} // namespace sensors
