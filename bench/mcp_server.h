// zeph-bench --mcp: the bench as a Model Context Protocol server for one
// instrument in virtual time. JSON-RPC 2.0 messages, one a line, arrive on
// one descriptor and the answers leave on another (docs/agents.md): the
// protocol's handshake, ping, the tools' list and their calls. A call runs
// as bench script lines through the bench's own executor, or reads the
// picture, the state, the lamp or the line's frames. Every error of a tool is
// a result marked isError; the server goes on until its input ends.
#pragma once

#include <string>

#include "bench/run_options.h"
#include "hosting/path_root.h"

namespace zeph::bench {

// Serves the protocol on inFd and outFd, every file a call names taken
// from root (and refused when it leads out). Returns the bench's exit
// status: 0, or 2 when an answer could not be written.
int ServeMcp(const RunOptions& options, const hosting::PathRoot& root, int inFd, int outFd);

} // namespace zeph::bench
