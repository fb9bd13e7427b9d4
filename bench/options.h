// The bench's command line.
#pragma once

#include <string>

#include "bench/executor.h"

namespace zeph::bench {

struct CommandLine {
    std::string script; // a path, or "-" for standard input
    RunOptions run;
    bool help = false;
};

// Reads the arguments; on a bad one prints why (see cli/options.h) and
// returns false.
bool ParseCommandLine(int argc, char** argv, CommandLine& line);

extern const char* const UsageText;

} // namespace zeph::bench
