/*
 * Settles which of the given scripts this process runs, or prints them instead. SelectScripts lets
 * the environment adjust the command line, touches the shard status file, reads the durations,
 * cuts line.scripts down to one shard and then either lists the result or hands it back to be run.
 * The steps build on each other: the shard has to be known before the cut, and the list shows what
 * the cut left. A returned status ends the run, while an empty optional lets it go on.
 */
#include "bench/script_selection.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <set>
#include <unistd.h>

#include "bench/engine_variables.h"
#include "bench/run_options.h"
#include "bench/shard_plan.h"
#include "cli/message_text.h"
#include "cli/options.h"

namespace zeph::bench {
namespace {

// A script that realpath cannot resolve, for example a missing one, is listed as given, so one bad
// path does not spoil the list.
std::string AbsolutePath(const std::string& script) {
    if (script == "-") return script;
    char resolved[PATH_MAX];
    return realpath(script.c_str(), resolved) != nullptr ? std::string(resolved) : script;
}

void PrintList(const CommandLine& line, const Durations& durations) {
    if (!line.json) {
        for (const std::string& s : line.scripts)
            std::printf("%s\n", s.c_str());
        return;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::object();
    // Shard 2 of 5 reads "2/5"; a run that is not split gets null, so the field is present either
    // way.
    list["shard"] =
        line.shards > 0
            ? nlohmann::ordered_json(std::to_string(line.shard) + "/" + std::to_string(line.shards))
            : nlohmann::ordered_json();
    nlohmann::ordered_json scripts = nlohmann::ordered_json::array();
    double total = 0;
    const bool timed = !line.durationsPath.empty();
    for (const PlannedScript& p : ExpectedTimes(line.scripts, durations)) {
        nlohmann::ordered_json s = nlohmann::ordered_json::object();
        s["script"] = p.script;
        s["path"] = AbsolutePath(p.script);
        if (timed) {
            s["expected_seconds"] = p.seconds;
            s["expected_from"] = p.fromReport ? "report" : "size";
            // Adds up the scripts left after the cut, so the total is this shard's time and not
            // that of the whole set.
            total += p.seconds;
        }
        scripts.push_back(std::move(s));
    }
    list["scripts"] = std::move(scripts);
    // Sums of times read to the millisecond carry no more than microseconds.
    if (timed) list["expected_seconds"] = std::round(total * 1e6) / 1e6;
    // A path may hold bytes that are not UTF-8, on which dump would throw by default; with replace
    // they become replacement characters.
    std::printf("%s\n", list.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
}

} // namespace

std::optional<int> SelectScripts(CommandLine& line) {
    std::string error;
    if (!TakeEngineVariables([](const char* name) { return std::getenv(name); }, line, error)) {
        std::fprintf(stderr, "zeph-bench: %s\n", error.c_str());
        return cli::UsageStatus;
    }
    // Bazel asks a program that shards to say so by touching this file.
    if (!line.shardStatusFile.empty()) {
        // Without O_TRUNC an existing file keeps its content, and a file that cannot be opened
        // does not stop the run.
        const int fd = open(line.shardStatusFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
    }
    Durations durations;
    if (!line.durationsPath.empty() && !ReadDurations(line.durationsPath, durations, error)) {
        std::fprintf(stderr, "zeph-bench: --durations %s: %s\n", cli::ShownPath(line.durationsPath).c_str(),
                     error.c_str());
        return ExitScriptError;
    }
    if (line.shards > 0) {
        // Taken before line.scripts is overwritten. Being a set, it counts a script given twice
        // once: a, b, a makes 2.
        const std::set<std::string> given(line.scripts.begin(), line.scripts.end());
        line.scripts = line.durationsPath.empty()
                           ? ShardOf(line.scripts, line.shard, line.shards)
                           : ShardByTime(line.scripts, line.shard, line.shards, durations);
        // More machines than scripts: the run is green, and says why it ran nothing.
        if (line.scripts.empty()) {
            const std::size_t n = given.size();
            const std::string where = n == 1 ? "the 1 script given is in shard 1"
                                             : "the " + std::to_string(n) +
                                                   " scripts given are in shards 1 to " + std::to_string(n);
            std::fprintf(stderr, "zeph-bench: shard %d/%d holds no script: %s\n", line.shard, line.shards,
                         where.c_str());
        }
    }
    if (line.list) {
        PrintList(line, durations);
        return ExitOk;
    }
    return std::nullopt;
}

} // namespace zeph::bench
