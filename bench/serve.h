// zeph-bench --serve: the bench driven request by request from another
// program. Requests arrive on one descriptor and answers leave on another,
// one JSON object a line (docs/serve.md): a bench script line runs through
// the bench's own executor, and a few requests read the picture, the state,
// the lamp and the line's frames directly. Every error is an answer; the
// server goes on until the end of its input or a close.
#pragma once

#include <cstddef>
#include <string>

#include "bench/executor.h"
#include "hosting/path_root.h"

namespace zeph::bench {

// The longest request line read; the rest of a longer one is skipped.
inline constexpr std::size_t MaxRequestBytes = std::size_t{4} << 20;

// Serves requests read from inFd, answering on outFd, until the input ends
// or a close (request or script line). Returns the bench's exit status: 0,
// or 2 when an answer could not be written. With root, every file a request
// names (a golden, a picture to save, a trace to replay, a folder of
// artifacts) is taken from it, and one that leads out is refused.
int Serve(const RunOptions& options, int inFd, int outFd, const hosting::PathRoot* root = nullptr);

// Reads the lines of a descriptor, each at most MaxRequestBytes long.
class RequestReader {
  public:
    explicit RequestReader(int fd) : fd_(fd) {}
    enum class Got { Line, TooLong, End };
    // The next line without its line feed. A longer line is skipped to its
    // end and reported as TooLong; a last line without a line feed counts.
    Got Next(std::string& line);

  private:
    bool Fill();
    int fd_;
    char buffer_[1 << 16];
    std::size_t at_ = 0;
    std::size_t end_ = 0;
};

} // namespace zeph::bench
