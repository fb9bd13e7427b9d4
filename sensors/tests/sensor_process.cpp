#include "sensor_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace e2e {
namespace {

[[noreturn]] void Exec(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv failed; _exit keeps the forked copy from running the parent's exit
    // handlers or flushing its stdio buffers.
    _exit(127);
}

// A death by signal becomes 128 plus its number, as shells report it: SIGKILL, 9, gives 137.
int ExitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The stand-in shell: a session with the terminal, its own group in the
// foreground, the job in a group of its own; SIGUSR1 brings the job to the
// foreground. Ends with the job's exit status.
[[noreturn]] void RunShell(const std::string& terminal, const std::string& program,
                           const std::vector<std::string>& args, int output, int report) {
    setsid();
    const int tty = open(terminal.c_str(), O_RDWR);
    if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) _exit(126);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    // Blocked before the fork, so a SIGUSR1 that comes early stays pending for sigtimedwait
    // instead of ending the shell.
    sigprocmask(SIG_BLOCK, &usr1, nullptr);
    const pid_t job = fork();
    if (job == 0) {
        // A signal mask survives fork and exec, so the job has to undo the block itself.
        sigprocmask(SIG_UNBLOCK, &usr1, nullptr);
        setpgid(0, 0);
        dup2(tty, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        close(tty);
        close(output);
        close(report);
        Exec(program, args);
    }
    // Set here as well as in the job, so the group exists whichever of the two runs first.
    setpgid(job, job);
    tcsetpgrp(tty, getpgrp());
    if (write(report, &job, sizeof job) != sizeof job) _exit(126);
    close(report);
    for (;;) {
        const timespec wait{0, 50'000'000};
        if (sigtimedwait(&usr1, nullptr, &wait) == SIGUSR1) tcsetpgrp(tty, job);
        int status = 0;
        // Passing the status on lets WaitFor, which can only reap the shell, return the program's
        // own.
        if (waitpid(job, &status, WNOHANG) == job) _exit(ExitStatus(status));
    }
}

} // namespace

bool SensorProcess::Start(const std::string& program, const std::vector<std::string>& args) {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        dup2(fromChild[1], STDERR_FILENO);
        // If the child kept the write end of its own input pipe, it would never see the end of its
        // input.
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        Exec(program, args);
    }
    program_ = pid_;
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
    return true;
}

bool SensorProcess::StartInBackground(const std::string& terminal, const std::string& program,
                                      const std::vector<std::string>& args) {
    int fromChild[2];
    int report[2];
    if (pipe(fromChild) != 0 || pipe(report) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        close(fromChild[0]);
        close(report[0]);
        RunShell(terminal, program, args, fromChild[1], report[1]);
    }
    close(fromChild[1]);
    // With this copy closed, the read below returns instead of blocking when the shell exits
    // before it reports.
    close(report[1]);
    out_ = fromChild[0];
    fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
    pid_t job = -1;
    const bool reported = read(report[0], &job, sizeof job) == sizeof job;
    close(report[0]);
    if (!reported) return false;
    program_ = job;
    return true;
}

SensorProcess::~SensorProcess() {
    // Below the shell the program is a grandchild: it needs a signal of its own and cannot be
    // reaped here.
    if (program_ > 0 && program_ != pid_) kill(program_, SIGKILL);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
}

void SensorProcess::Collect() {
    char buffer[1024];
    for (;;) {
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) return;
        output_.append(buffer, static_cast<size_t>(n));
    }
}

int SensorProcess::CountPrinted(const std::string& text) const {
    int count = 0;
    // Advancing by one character also counts overlapping matches: "aa" is found twice in "aaa".
    for (size_t at = output_.find(text); at != std::string::npos; at = output_.find(text, at + 1))
        ++count;
    return count;
}

bool SensorProcess::WaitForPrinted(const std::string& text, double seconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        Collect();
        if (Printed(text)) return true;
        if (std::chrono::steady_clock::now() >= limit) return false;
        pollfd p{out_, POLLIN, 0};
        poll(&p, 1, 20);
    }
}

std::string SensorProcess::PseudoTerminal() const {
    const std::string mark = "pseudo-terminal ";
    const size_t at = output_.find(mark);
    if (at == std::string::npos) return {};
    // Until the newline has arrived the path may be incomplete, so it counts as not announced.
    const size_t end = output_.find('\n', at);
    if (end == std::string::npos) return {};
    return output_.substr(at + mark.size(), end - at - mark.size());
}

void SensorProcess::Send(const std::string& text) {
    if (in_ >= 0 && write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        // It has gone; the checks that follow say so.
    }
}

void SensorProcess::CloseInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
}

bool SensorProcess::Running() const {
    if (program_ <= 0) return false;
    std::ifstream stat("/proc/" + std::to_string(program_) + "/stat");
    const std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
    // The command name stands in parentheses and may contain some itself; the state letter is two
    // characters after the last one.
    const size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return false;
    const char state = text[close + 2];
    return state == 'R' || state == 'S' || state == 'D';
}

void SensorProcess::BringToForeground() {
    // A program started directly has no shell to catch SIGUSR1, whose default action would end it.
    if (pid_ > 0 && pid_ != program_) kill(pid_, SIGUSR1);
}

int SensorProcess::WaitFor(double seconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < limit) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        // Draining on each pass keeps a full pipe from blocking the child before it can end.
        Collect();
        if (done == pid_) {
            // Once reaped, the pid may be reused; -1 keeps the destructor from signalling a
            // stranger.
            pid_ = program_ = -1;
            Collect();
            return ExitStatus(status);
        }
        pollfd p{out_, POLLIN, 0};
        poll(&p, 1, 20);
    }
    return -1;
}

int SensorProcess::CloseInputAndWait(double seconds) {
    CloseInput();
    return WaitFor(seconds);
}

int SensorProcess::InterruptAndWait(double seconds, int signal) {
    kill(program_, signal);
    return WaitFor(seconds);
}

} // namespace e2e
