// Which scripts a run takes: all those given, or its shard (by path, or by
// an earlier report's times), the shard perhaps from a test engine's
// variables; and --list, which prints them instead of running them.
#pragma once

#include <optional>

#include "bench/options.h"

namespace zeph::bench {

// Narrows line.scripts to the run's shard. Returns an exit status when the
// run ends here (--list printed, or a report or variable that cannot be
// read), nothing when the scripts are to run.
std::optional<int> SelectScripts(CommandLine& line);

} // namespace zeph::bench
