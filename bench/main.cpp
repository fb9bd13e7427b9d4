// zeph-bench: the instrument headless, driven by a script.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "bench/coverage.h"
#include "bench/coverage_report.h"
#include "bench/executor.h"
#include "bench/html_report.h"
#include "bench/mcp_server.h"
#include "bench/options.h"
#include "bench/runner.h"
#include "bench/script_parser.h"
#include "bench/script_selection.h"
#include "bench/serve.h"
#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/whole_file.h"

// Takes the first mode that applies: help or version, the coverage report, a served bench, many
// scripts, and last a single script in this process. A bad command line ends with UsageStatus
// before anything is opened.
int main(int argc, char** argv) {
    using namespace zeph::bench;
    zeph::cli::IgnoreFileSizeSignal();
    CommandLine line;
    if (!ParseCommandLine(argc, argv, line)) return zeph::cli::UsageStatus;
    line.runner.commandLine = ShellWords(argc, argv);
    if (line.help) {
        std::fputs(UsageText().c_str(), stdout);
        return ExitOk;
    }
    if (line.version) {
        zeph::cli::PrintVersion("zeph-bench");
        return ExitOk;
    }
    if (line.coverageReport)
        return CoverageReport(line.scripts, line.runner.htmlPath, line.runner.coveragePath,
                              line.runner.commandLine);
    // Counted in this process: the served bench, and one script run on its own.
    Coverage coverage;
    const std::string& coveragePath = line.runner.coveragePath;
    // The options carry a pointer to the local counter, so coverage has to outlive both Serve and
    // the executor.
    if (!coveragePath.empty()) line.runner.run.coverage = &coverage;
    // Passes status through unless the coverage file fails to be written: a run that ended with 0
    // then exits with ExitScriptError.
    const auto written = [&](int status) {
        std::string error;
        if (coveragePath.empty() || WriteCoverageFile(coveragePath, coverage, error)) return status;
        std::fprintf(stderr, "zeph-bench: %s\n", error.c_str());
        return static_cast<int>(ExitScriptError);
    };
    if (line.serve || line.mcp) {
        // --mcp holds its tools to the current folder when no root is given.
        const std::string folder = line.mcp && line.root.empty() ? "." : line.root;
        zeph::hosting::PathRoot root;
        std::string reason;
        if (!folder.empty() && !root.Open(folder, reason)) {
            std::fprintf(stderr, "zeph-bench: --root %s: %s\n", zeph::cli::ShownPath(folder).c_str(),
                         reason.c_str());
            return zeph::cli::UsageStatus;
        }
        if (line.mcp) return ServeMcp(line.runner.run, root, STDIN_FILENO, STDOUT_FILENO);
        return written(Serve(line.runner.run, STDIN_FILENO, STDOUT_FILENO, root.IsOpen() ? &root : nullptr));
    }
    // A value here is the status to exit with; an empty one lets the run go on, and
    // scripts.front() below then counts on at least one script.
    if (const auto status = SelectScripts(line)) return *status;
    if (line.ManyScripts()) {
        line.runner.run.coverage = nullptr; // each script's process counts its own
        return RunScripts(line.scripts, line.runner);
    }
    Script script;
    std::string error;
    if (!LoadScript(line.scripts.front(), script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return ExitScriptError;
    }
    // Static, since stdio still uses the buffer when exit flushes stdout after main has returned.
    // setvbuf has to come before the first output to the stream.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    Executor executor(script, line.runner.run);
    const int status = executor.Run();
    // Flushed before written may complain on stderr, so the script's output comes first when both
    // streams share a terminal.
    std::fflush(stdout);
    return written(status);
}
