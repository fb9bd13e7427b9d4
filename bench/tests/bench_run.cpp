#include "bench/tests/bench_run.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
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
    for (const auto& [x, y] : dark)
        text[static_cast<std::size_t>(y) * 115 + static_cast<std::size_t>(x)] = '#';
    return text;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string MakeFolder() {
    std::string pattern = ::testing::TempDir() + "zeph-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    return pattern;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

Outcome RunBench(const std::vector<std::string>& args, const std::string& folder,
                 const std::string& stdinText, int cpuSeconds) {
    return RunProgram(ZEPH_BENCH_PROGRAM, args, folder, stdinText, cpuSeconds);
}

Outcome RunProgram(const char* program, const std::vector<std::string>& args, const std::string& folder,
                   const std::string& stdinText, int cpuSeconds) {
    const std::string in = folder + "/.stdin";
    const std::string out = folder + "/.stdout";
    const std::string err = folder + "/.stderr";
    WriteText(in, stdinText);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        const int fdIn = open(in.c_str(), O_RDONLY);
        const int fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fdIn < 0 || fdOut < 0 || fdErr < 0) _exit(127);
        dup2(fdIn, 0);
        dup2(fdOut, 1);
        dup2(fdErr, 2);
        if (cpuSeconds > 0) {
            const rlimit limit{static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds) + 5};
            if (setrlimit(RLIMIT_CPU, &limit) != 0) _exit(127);
        }
        Exec(program, args);
    }
    Outcome outcome;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    outcome.out = ReadText(out);
    outcome.err = ReadText(err);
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
    close(pipeFds[1]);
    bench.pid = pid;
    bench.out = pipeFds[0];
    return bench;
}

bool RunningBench::ReadUntil(const std::string& marker) {
    char buffer[256];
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
