// Reading a whole input file that a user names, up to a stated size. Only a
// regular file is read by name: a FIFO would wait for a writer for ever and
// a device may have no end (/dev/zero), so both are refused at once with
// what they are; standard input is read as a stream. A stream is read in
// pieces and stops at the limit, so that too much input is refused before
// it fills memory.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

namespace zeph::cli {

// Reads at most limit bytes of in into text; true when in held more than
// limit bytes (then text holds the first limit of them).
bool ReadAtMost(std::istream& in, std::size_t limit, std::string& text);

// The reason for a file over its limit of whole MB: "longer than 16 MB, the
// most a scenario may hold" for LongerThanMb(16 << 20, "a scenario").
std::string LongerThanMb(std::size_t limit, const std::string& what);

// Reads the regular file at path into text. false with reason when it is not
// a regular file ("is a folder", "is a FIFO, not a regular file", ...), cannot
// be opened or read (the system's words), or holds more than limit bytes
// (then reason is tooLong, which names what it is too long for).
bool ReadFileAtMost(const std::string& path, std::size_t limit, const std::string& tooLong, std::string& text,
                    std::string& reason);

// The same file handed to take in pieces as they are read, so that a long
// file need not be held whole; take returns false to stop (then so does
// this, with reason empty). A file over limit is refused by its size before
// any of it is read, or stops with tooLong where it passes the limit.
bool ReadFileInPieces(const std::string& path, std::size_t limit, const std::string& tooLong,
                      const std::function<bool(std::string_view)>& take, std::string& reason);

// The same, and "-" is standard input, read as a stream up to limit.
bool ReadInputInPieces(const std::string& path, std::size_t limit, const std::string& tooLong,
                       const std::function<bool(std::string_view)>& take, std::string& reason);

// Opens the regular file at path for reading, for a reader of its own (a
// std::FILE through fdopen): its descriptor, or -1 with reason as for
// ReadFileAtMost (tooLong when its size is over limit). What is opened is
// what is checked, so nothing swapped in at the name between is read.
int OpenRegularFile(const std::string& path, std::size_t limit, const std::string& tooLong,
                    std::string& reason);

} // namespace zeph::cli
