#include "sensor_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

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
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
    return true;
}

SensorProcess::~SensorProcess() {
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
    for (size_t at = output_.find(text); at != std::string::npos; at = output_.find(text, at + 1))
        ++count;
    return count;
}

std::string SensorProcess::PseudoTerminal() const {
    const std::string mark = "pseudo-terminal ";
    const size_t at = output_.find(mark);
    if (at == std::string::npos) return {};
    const size_t end = output_.find('\n', at);
    if (end == std::string::npos) return {};
    return output_.substr(at + mark.size(), end - at - mark.size());
}

int SensorProcess::WaitFor(double seconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < limit) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        Collect();
        if (done == pid_) {
            pid_ = -1;
            Collect();
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        pollfd p{out_, POLLIN, 0};
        poll(&p, 1, 20);
    }
    return -1;
}

int SensorProcess::CloseInputAndWait(double seconds) {
    close(in_);
    in_ = -1;
    return WaitFor(seconds);
}

int SensorProcess::InterruptAndWait(double seconds) {
    kill(pid_, SIGINT);
    return WaitFor(seconds);
}

} // namespace e2e
