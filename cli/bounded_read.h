// Reading a whole input file that a user names, up to a stated size: the
// read stops one byte past the limit, so that a device without an end
// (/dev/zero) or a file far too large is refused instead of filling memory.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace zeph::cli {

// Reads at most limit + 1 bytes of in into text; true when in held more
// than limit bytes.
bool ReadAtMost(std::istream& in, std::size_t limit, std::string& text);

// Reads the file at path into text. false with reason when it is a folder,
// cannot be opened or read (the system's words), or holds more than limit
// bytes (then reason is tooLong, which names what it is too long for).
bool ReadFileAtMost(const std::string& path, std::size_t limit, const std::string& tooLong, std::string& text,
                    std::string& reason);

} // namespace zeph::cli
