// Writing a whole output file that a user names, so that it is either
// there whole or as it was: it is written under a name of its own beside it
// (created exclusively, so that nothing planted at that name, a symbolic
// link least of all, is followed or written through) and renamed over it
// when done; a failure removes what was written. A device or a FIFO
// (/dev/stdout, a pipe's name) is written as it is: it cannot be renamed
// over, and a reader is waiting on it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zeph::cli {

class WholeFile {
  public:
    WholeFile() = default;
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;
    // What was not committed is removed.
    ~WholeFile();

    // Opens the file to write path through; false with the system's reason
    // when it cannot be made.
    bool Open(const std::string& path, std::string& reason);
    std::FILE* File() const { return file_; }
    // Hands the stream to a writer that closes it itself (then Commit only
    // renames: call it once that writer has closed it whole).
    std::FILE* Take();
    // Closes the stream, if still held, and puts the file at its name; false
    // with the reason when something was not written (a full disk, a file
    // past the size limit), and then nothing is left behind.
    bool Commit(std::string& reason);

  private:
    void Discard();

    std::string path_;
    std::string part_; // empty when path_ itself is written
    std::FILE* file_ = nullptr;
};

// Writes bytes to path through a WholeFile: false with the reason when the
// file could not be written whole, and then path is as it was.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& reason);

// A write past the file size limit (ulimit -f) fails with EFBIG and is
// reported as any failed write is, instead of killing the program without a
// word (SIGXFSZ). Every program calls it at start.
void IgnoreFileSizeSignal();

} // namespace zeph::cli
