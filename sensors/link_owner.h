// Who holds the pseudo-terminal that a --link points at: a second simulator
// must not quietly take the line of one that still runs.
#pragma once

#include <string>

namespace sensors {

// When the symbolic link at `link` points at a pseudo-terminal whose other
// end another running zeph-sensors holds, that simulator, as
// "/dev/pts/5 of zeph-sensors (pid 1234)"; otherwise (no link, a stale one,
// a pseudo-terminal of some other program) "".
std::string LiveSimulatorBehind(const std::string& link);

} // namespace sensors
