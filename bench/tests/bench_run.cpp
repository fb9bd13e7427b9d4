/*
 * Runs programs as child processes and gathers their exit status and output for the tests.
 * RunScript and RunBench go through RunProgram, which redirects the child to files in the folder
 * and returns once it has ended. StartBench returns while the child still runs, its output on a
 * pipe; ReadUntil may then be called repeatedly, and Finish once at the end, since it closes the
 * pipe and reaps the child. The remaining helpers make folders, files and screen pictures.
 */
#include "bench/tests/bench_run.h"

#include "cli/tests/made_folders.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zeph::bench::test {
namespace {

// In the forked child: becomes the program with the arguments, or exits 127.
[[noreturn]] void Exec(const char* program, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    // Reached only when execv fails. _exit leaves out the exit handlers and stream flushing that
    // belong to the test process this child is a copy of.
    _exit(127);
}

} // namespace

std::string BlankPicture() {
    std::string text;
    for (int y = 0; y < 64; ++y)
        text += std::string(114, '.') + "\n";
    return text;
}

std::string PictureWith(std::initializer_list<std::pair<int, int>> dark) {
    std::string text = BlankPicture();
    // A row takes 115 bytes, 114 pixels and a line feed, so (3, 2) is at 2 * 115 + 3 = 233.
    // Nothing checks the range: x must be 0 to 113 and y 0 to 63.
    for (const auto& [x, y] : dark)
        text[static_cast<std::size_t>(y) * 115 + static_cast<std::size_t>(x)] = '#';
    return text;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty text.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string MakeFolder() {
    return zeph::test::MadeFolder("zeph-bench");
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

Outcome RunBench(const std::vector<std::string>& args, const std::string& folder,
                 const std::string& stdinText, int cpuSeconds, int wallSeconds) {
    return RunProgram(ZEPH_BENCH_PROGRAM, args, folder, stdinText, cpuSeconds, wallSeconds);
}

Outcome RunProgram(const char* program, const std::vector<std::string>& args, const std::string& folder,
                   const std::string& stdinText, int cpuSeconds, int wallSeconds) {
    // The child opens these paths after its chdir, so folder should be absolute: a relative "t"
    // would be looked for as t/t.
    const std::string in = folder + "/.stdin";
    const std::string out = folder + "/.stdout";
    const std::string err = folder + "/.stderr";
    WriteText(in, stdinText);
    const pid_t pid = fork();
    if (pid == 0) {
        // A group of its own, so that a bound kills what it started too.
        if (wallSeconds > 0) setpgid(0, 0);
        if (chdir(folder.c_str()) != 0) _exit(127);
        const int fdIn = open(in.c_str(), O_RDONLY);
        const int fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fdIn < 0 || fdOut < 0 || fdErr < 0) _exit(127);
        dup2(fdIn, 0);
        dup2(fdOut, 1);
        dup2(fdErr, 2);
        if (cpuSeconds > 0) {
            // Passing the soft limit raises SIGXCPU; the hard limit, 5 s later, ends a process
            // that survives that. Limits outlast exec and pass to children, each process with its
            // own count.
            const rlimit limit{static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds) + 5};
            if (setrlimit(RLIMIT_CPU, &limit) != 0) _exit(127);
        }
        Exec(program, args);
    }
    Outcome outcome;
    int status = 0;
    bool killed = false;
    bool ended = false;
    if (pid > 0 && wallSeconds > 0) {
        // Parent and child both set the group, so it exists whichever runs first. EACCES means the
        // child has already called exec, after setting the group itself.
        if (setpgid(pid, pid) != 0 && errno != EACCES) ADD_FAILURE() << "setpgid failed";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wallSeconds);
        while (!ended && !killed) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended && std::chrono::steady_clock::now() > deadline) {
                // The negative pid signals the whole group, the processes the program started
                // included.
                kill(-pid, SIGKILL);
                killed = true;
            }
            if (!ended && !killed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Without a wall bound this is the only wait; after a kill it reaps the child. If fork failed,
    // the status stays -1.
    if (pid > 0 && !ended) ended = waitpid(pid, &status, 0) == pid;
    // Death by a signal is reported as a shell does: SIGKILL, 9, gives 137.
    if (ended) outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (killed) outcome.status = -2;
    outcome.out = ReadText(out);
    outcome.err = ReadText(err);
    if (killed) outcome.err += "[still running after " + std::to_string(wallSeconds) + " s: killed]\n";
    return outcome;
}

Outcome RunScript(const std::string& text, const std::vector<std::string>& options,
                  const std::string& folder) {
    WriteText(folder + "/s.zb", text);
    std::vector<std::string> args = options;
    args.push_back("s.zb");
    return RunBench(args, folder);
}

RunningBench StartBench(const std::vector<std::string>& args, const std::string& folder, int closeInChild) {
    RunningBench bench;
    bench.folder = folder;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return bench;
    const std::string err = folder + "/.stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        const int fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fdErr < 0) _exit(127);
        dup2(pipeFds[1], 1);
        dup2(fdErr, 2);
        close(pipeFds[0]);
        if (closeInChild >= 0) close(closeInChild);
        Exec(ZEPH_BENCH_PROGRAM, args);
    }
    // The parent must drop its copy of the write end, or reads from the pipe would never see its
    // end.
    close(pipeFds[1]);
    bench.pid = pid;
    bench.out = pipeFds[0];
    return bench;
}

bool RunningBench::ReadUntil(const std::string& marker) {
    char buffer[256];
    // Output read past the marker stays in printed, so a later call may find its marker there
    // without reading. The 30 s bound applies to each wait for more output.
    while (printed.find(marker) == std::string::npos) {
        pollfd p{out, POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0) return false;
        const ssize_t n = read(out, buffer, sizeof buffer);
        if (n <= 0) return false;
        printed.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

Outcome RunningBench::Finish() {
    char buffer[256];
    // Drained before waiting: a bench blocked on a full pipe could not exit.
    for (ssize_t n; (n = read(out, buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<std::size_t>(n));
    close(out);
    Outcome outcome;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) {
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    outcome.out = printed;
    outcome.err = ReadText(folder + "/.stderr");
    return outcome;
}

} // namespace zeph::bench::test
