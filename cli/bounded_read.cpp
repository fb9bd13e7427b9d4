#include "cli/bounded_read.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace zeph::cli {

bool ReadAtMost(std::istream& in, std::size_t limit, std::string& text) {
    text.clear();
    char chunk[1 << 16];
    while (text.size() <= limit && in) {
        const std::size_t want = std::min(sizeof chunk, limit + 1 - text.size());
        in.read(chunk, static_cast<std::streamsize>(want));
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    return text.size() > limit;
}

bool ReadFileAtMost(const std::string& path, std::size_t limit, const std::string& tooLong, std::string& text,
                    std::string& reason) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        reason = "is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
        return false;
    }
    const bool longer = ReadAtMost(in, limit, text);
    if (in.bad()) {
        reason = "read error";
        return false;
    }
    if (longer) {
        reason = tooLong;
        return false;
    }
    return true;
}

} // namespace zeph::cli
