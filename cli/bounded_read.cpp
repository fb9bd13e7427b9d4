#include "cli/bounded_read.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace zeph::cli {
namespace {

// Why the file at path is not read, or "" for a regular file (or one that
// is not there: opening it then says why).
std::string NotRegular(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    switch (fs::status(path, ec).type()) {
    case fs::file_type::directory: return "is a folder";
    case fs::file_type::fifo: return "is a FIFO, not a regular file";
    case fs::file_type::character:
    case fs::file_type::block: return "is a device, not a regular file";
    case fs::file_type::socket: return "is a socket, not a regular file";
    default: return "";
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

bool ReadFileAtMost(const std::string& path, std::size_t limit, const std::string& tooLong, std::string& text,
                    std::string& reason) {
    text.clear();
    // A file that fits is read into room made for it once.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size <= limit) text.reserve(static_cast<std::size_t>(size));
    const auto keep = [&text](std::string_view piece) {
        text.append(piece);
        return true;
    };
    if (ReadFileInPieces(path, limit, tooLong, keep, reason)) return true;
    text.clear();
    return false;
}

bool ReadFileInPieces(const std::string& path, std::size_t limit, const std::string& tooLong,
                      const std::function<bool(std::string_view)>& take, std::string& reason) {
    reason = NotRegular(path);
    if (!reason.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
        return false;
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > limit) {
        reason = tooLong;
        return false;
    }
    std::string piece(std::size_t{1} << 16, '\0');
    std::size_t total = 0;
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        total += got;
        // A file that grew past its size while being read.
        if (total > limit) {
            reason = tooLong;
            return false;
        }
        if (!take(std::string_view(piece.data(), got))) return false;
    }
    if (in.bad()) {
        reason = "read error";
        return false;
    }
    return true;
}

} // namespace zeph::cli
