#include "cli/bounded_read.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeph::cli {
namespace {

// Why a file of this mode is not read, or "" for a regular file.
std::string NotRegular(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

// Hands what fd holds to take, in pieces, until its end; limit as for
// ReadFileInPieces. fd is left open.
bool ReadPieces(int fd, std::size_t limit, const std::string& tooLong,
                const std::function<bool(std::string_view)>& take, std::string& reason) {
    std::string piece(std::size_t{1} << 16, '\0');
    std::size_t total = 0;
    for (;;) {
        const ssize_t got = read(fd, piece.data(), piece.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = std::strerror(errno);
            return false;
        }
        if (got == 0) return true;
        total += static_cast<std::size_t>(got);
        // A stream, or a file that grew past its size while being read.
        if (total > limit) {
            reason = tooLong;
            return false;
        }
        if (!take(std::string_view(piece.data(), static_cast<std::size_t>(got)))) return false;
    }
}

} // namespace

std::string LongerThanMb(std::size_t limit, const std::string& what) {
    return "longer than " + std::to_string(limit >> 20) + " MB, the most " + what + " may hold";
}

bool ReadAtMost(std::istream& in, std::size_t limit, std::string& text) {
    text.clear();
    char chunk[1 << 16];
    while (in) {
        // One byte past what may still be kept tells that there was more.
        const std::size_t room = limit - text.size();
        in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, room + 1)));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        if (got > room) {
            text.append(chunk, room);
            return true;
        }
        text.append(chunk, got);
    }
    return false;
}

int OpenRegularFile(const std::string& path, std::size_t limit, const std::string& tooLong,
                    std::string& reason) {
    // Without O_NONBLOCK opening a FIFO would wait for a writer; what was
    // opened is then asked what it is, so that nothing can be swapped in
    // between a look at the name and the opening.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        reason = std::strerror(errno);
    } else {
        reason = NotRegular(st.st_mode);
        if (reason.empty() && static_cast<std::uintmax_t>(st.st_size) > limit) reason = tooLong;
    }
    if (reason.empty() && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        reason = std::strerror(errno);
    if (!reason.empty()) {
        close(fd);
        return -1;
    }
    return fd;
}

bool ReadFileAtMost(const std::string& path, std::size_t limit, const std::string& tooLong, std::string& text,
                    std::string& reason) {
    text.clear();
    const int fd = OpenRegularFile(path, limit, tooLong, reason);
    if (fd < 0) return false;
    // A file that fits is read into room made for it once.
    struct stat st {};
    if (fstat(fd, &st) == 0) text.reserve(static_cast<std::size_t>(st.st_size));
    const auto keep = [&text](std::string_view piece) {
        text.append(piece);
        return true;
    };
    const bool read = ReadPieces(fd, limit, tooLong, keep, reason);
    close(fd);
    if (!read) text.clear();
    return read;
}

bool ReadFileInPieces(const std::string& path, std::size_t limit, const std::string& tooLong,
                      const std::function<bool(std::string_view)>& take, std::string& reason) {
    reason.clear();
    const int fd = OpenRegularFile(path, limit, tooLong, reason);
    if (fd < 0) return false;
    const bool read = ReadPieces(fd, limit, tooLong, take, reason);
    close(fd);
    return read;
}

bool ReadInputInPieces(const std::string& path, std::size_t limit, const std::string& tooLong,
                       const std::function<bool(std::string_view)>& take, std::string& reason) {
    reason.clear();
    if (path == "-") return ReadPieces(STDIN_FILENO, limit, tooLong, take, reason);
    return ReadFileInPieces(path, limit, tooLong, take, reason);
}

} // namespace zeph::cli
