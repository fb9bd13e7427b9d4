// Standard input as a console: command lines from a terminal, a pipe or a
// file. Its end never stops the program, and a terminal is read only while
// this process is in the terminal's foreground process group, so a
// background job is never stopped for reading it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sensors {

struct ConsoleLine {
    std::string text; // without its line end; cut at MaxLine characters
    bool tooLong = false;
};

class ConsoleInput {
  public:
    static constexpr std::size_t MaxLine = 1024;

    explicit ConsoleInput(int fd);

    // The descriptor to poll for input now, or -1: the input has ended, or
    // it is a terminal whose foreground belongs to another process group.
    int PollFd() const;
    // Reads what is waiting and appends each complete line to lines. At the
    // end of a pipe or a file an unfinished last line counts as a line.
    // Returns true exactly once: when the input has just ended for good (a
    // terminal's Ctrl+D does not end it).
    bool Read(std::vector<ConsoleLine>& lines);

  private:
    void Take(const char* bytes, std::size_t count, std::vector<ConsoleLine>& lines);
    void Finish(std::vector<ConsoleLine>& lines);
    int fd_;
    bool terminal_;
    bool ended_ = false;
    ConsoleLine partial_;
};

} // namespace sensors
