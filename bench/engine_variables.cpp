/*
 * Fills the shard, the JUnit path and the artifacts folder of a parsed command line from
 * environment variables, each only where the command line left it open. The shard comes from one
 * of two sources, the TEST_ variables before the job index, and both end in the same range check.
 * On a false return the reason is in error, and shard and shards are as they were.
 */
#include "bench/engine_variables.h"

#include "cli/message_text.h"
#include "cli/options.h"

namespace zeph::bench {
namespace {

bool WholeOf(const char* name, const char* text, long lowest, long& value, std::string& error) {
    std::string must;
    if (cli::ReadWhole(text, lowest, 100000, value, must)) return true;
    error = std::string(name) + "=" + cli::Shown(text) + ": " + must;
    return false;
}

} // namespace

bool TakeEngineVariables(const Environment& environment, CommandLine& line, std::string& error) {
    // An empty value counts as not set.
    const auto set = [&environment](const char* name) -> const char* {
        const char* v = environment(name);
        return v != nullptr && *v != 0 ? v : nullptr;
    };
    if (line.shards == 0) {
        const char* index = set("TEST_SHARD_INDEX");
        const char* total = set("TEST_TOTAL_SHARDS");
        const char* jobIndex = set("JOB_COMPLETION_INDEX");
        const char* zephTotal = set("ZEPH_SHARD_TOTAL");
        long k = 0;
        long n = 0;
        if (total != nullptr) {
            if (index == nullptr) {
                error = "TEST_TOTAL_SHARDS is set without TEST_SHARD_INDEX";
                return false;
            }
            if (!WholeOf("TEST_TOTAL_SHARDS", total, 1, n, error) ||
                !WholeOf("TEST_SHARD_INDEX", index, 0, k, error))
                return false;
            if (const char* status = set("TEST_SHARD_STATUS_FILE")) line.shardStatusFile = status;
        } else if (line.shardTotal > 0 || zephTotal != nullptr) {
            // The option wins over ZEPH_SHARD_TOTAL, whose text is then not even parsed.
            if (line.shardTotal > 0) {
                n = line.shardTotal;
            } else if (!WholeOf("ZEPH_SHARD_TOTAL", zephTotal, 1, n, error)) {
                return false;
            }
            if (jobIndex == nullptr) {
                error =
                    "--shard-total (or ZEPH_SHARD_TOTAL) goes with JOB_COMPLETION_INDEX, which is not set";
                return false;
            }
            if (!WholeOf("JOB_COMPLETION_INDEX", jobIndex, 0, k, error)) return false;
        }
        // n is still 0 when neither source gave a total, and the run stays unsharded.
        if (n > 0) {
            if (k >= n) {
                error = "shard index " + std::to_string(k) + " is not below the " + std::to_string(n) +
                        " shards (indexes count from 0)";
                return false;
            }
            // Indexes count from 0, shards from 1: index 0 of 4 becomes shard 1 of 4, index 3
            // becomes shard 4, and index 4 was refused above.
            line.shard = static_cast<int>(k + 1);
            line.shards = static_cast<int>(n);
        }
    }
    if (line.runner.junitPath.empty())
        if (const char* xml = set("XML_OUTPUT_FILE")) line.runner.junitPath = xml;
    if (line.runner.run.artifactsDir.empty())
        if (const char* outputs = set("TEST_UNDECLARED_OUTPUTS_DIR")) line.runner.run.artifactsDir = outputs;
    return true;
}

} // namespace zeph::bench
