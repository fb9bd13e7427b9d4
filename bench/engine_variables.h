// What the test engines tell a test program through its environment, taken
// where the command line says nothing itself: Bazel's shard
// (TEST_SHARD_INDEX of TEST_TOTAL_SHARDS, acknowledged by touching
// TEST_SHARD_STATUS_FILE), its JUnit file (XML_OUTPUT_FILE) and its folder
// for outputs (TEST_UNDECLARED_OUTPUTS_DIR); a Kubernetes Indexed Job's
// JOB_COMPLETION_INDEX, with the number of shards from --shard-total or
// ZEPH_SHARD_TOTAL.
#pragma once

#include <functional>
#include <string>

#include "bench/options.h"

namespace zeph::bench {

// A variable's value, or nullptr when it is not set.
using Environment = std::function<const char*(const char*)>;

// Fills in what the command line left open; false with the reason when the
// variables contradict themselves (an index past the total, a word that is
// no number).
bool TakeEngineVariables(const Environment& environment, CommandLine& line, std::string& error);

} // namespace zeph::bench
