/*
 * Output goes to a stream on a fresh name beside the target, and the rename in Commit is what puts
 * it at the target's own name. Whether part_ is empty decides the rest: set, it names a file that
 * Commit must rename or Discard must remove; empty, there is only the stream to close. Open comes
 * first, then writing through File or Take, then Commit; the destructor falls back on Discard, so
 * leaving early cleans up.
 */
#include "cli/whole_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace zeph::cli {
namespace {

// A name beside path no one else is using: PATH.part<PID>-<random>.
std::string PartName(const std::string& path) {
    thread_local std::mt19937_64 pick{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::string name = path + ".part" + std::to_string(getpid()) + "-";
    // Each step takes the lowest four bits, so a draw ending in hex 3a gives a random part that
    // starts with a3.
    for (std::uint64_t bits = pick(), i = 0; i < 8; ++i, bits >>= 4)
        name += digits[bits & 15];
    return name;
}

} // namespace

WholeFile::~WholeFile() {
    Discard();
}

bool WholeFile::Open(const std::string& path, std::string& reason) {
    Discard();
    path_ = path;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        // part_ is still empty after the Discard above, so Commit will not rename over the device
        // and Discard will not unlink it.
        file_ = std::fopen(path.c_str(), "wb");
        if (file_ == nullptr) reason = std::strerror(errno);
        return file_ != nullptr;
    }
    // O_EXCL and O_NOFOLLOW: a name taken, by a link or anything else, is
    // never written through; another name is tried instead.
    for (int tries = 0; tries < 16; ++tries) {
        const std::string part = PartName(path);
        const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) break;
        file_ = fdopen(fd, "wb");
        if (file_ == nullptr) {
            reason = std::strerror(errno);
            close(fd);
            unlink(part.c_str());
            return false;
        }
        part_ = part;
        return true;
    }
    reason = std::strerror(errno);
    return false;
}

// part_ is kept, so a later Commit still renames the file and a Discard still removes it.
std::FILE* WholeFile::Take() {
    std::FILE* file = file_;
    file_ = nullptr;
    return file;
}

bool WholeFile::Commit(std::string& reason) {
    if (file_ != nullptr) {
        const bool flushed = std::fflush(file_) == 0 && std::ferror(file_) == 0;
        // Saved at once, since fclose may change errno.
        const int flushError = errno;
        const bool closed = std::fclose(file_) == 0;
        const int closeError = errno;
        // fclose ends the stream even when it fails, so the pointer must be cleared before Discard
        // could close it a second time.
        file_ = nullptr;
        if (!flushed || !closed) {
            reason = std::strerror(!flushed ? flushError : closeError);
            Discard();
            return false;
        }
    }
    if (part_.empty()) return true;
    if (std::rename(part_.c_str(), path_.c_str()) != 0) {
        reason = std::strerror(errno);
        Discard();
        return false;
    }
    part_.clear();
    return true;
}

void WholeFile::Discard() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!part_.empty()) unlink(part_.c_str());
    part_.clear();
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& reason) {
    WholeFile file;
    if (!file.Open(path, reason)) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.File()) != bytes.size()) {
        reason = std::strerror(errno);
        return false;
    }
    return file.Commit(reason);
}

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace zeph::cli
