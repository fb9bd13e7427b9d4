#include "bench/runner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <span>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/coverage.h"
#include "bench/executor.h"
#include "bench/html_report.h"
#include "bench/junit_report.h"
#include "bench/script_parser.h"
#include "cli/message_text.h"
#include "hosting/png_writer.h"
#include "lcd/framebuffer.h"

namespace zeph::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The child tells its parent what happened through a file of records: a tag
// character, then fields as "LENGTH:TEXT".
void PutField(std::string& out, const std::string& text) {
    out += std::to_string(text.size()) + ":" + text;
}

bool GetField(const std::string& in, std::size_t& at, std::string& text) {
    const std::size_t colon = in.find(':', at);
    if (colon == std::string::npos) return false;
    std::size_t length = 0;
    for (std::size_t i = at; i < colon; ++i) {
        if (in[i] < '0' || in[i] > '9') return false;
        length = length * 10 + static_cast<std::size_t>(in[i] - '0');
        if (length > in.size()) return false;
    }
    if (colon + 1 + length > in.size()) return false;
    text = in.substr(colon + 1, length);
    at = colon + 1 + length;
    return true;
}

void ParseRecords(const std::string& in, ScriptOutcome& o) {
    std::size_t at = 0;
    while (at < in.size()) {
        const char tag = in[at++];
        std::string a;
        std::string b;
        std::string c;
        if (tag == 'F' && GetField(in, at, a) && GetField(in, at, b) && GetField(in, at, c)) {
            o.failures.push_back(Failure{std::atoi(a.c_str()), b, c, std::nullopt, {}});
        } else if (tag == 'P' && GetField(in, at, a) && !o.failures.empty()) {
            o.failures.back().pictures.push_back(a);
        } else if (tag == 'N' && GetField(in, at, a)) {
            o.notes.push_back(a);
        } else if (tag == 'W' && GetField(in, at, a)) {
            o.withheld.push_back(a);
        } else if (tag == 'E' && GetField(in, at, a)) {
            o.error = a;
        } else if (tag == 'T' && GetField(in, at, a)) {
            o.timeline = a;
        } else if (tag == 'C' && GetField(in, at, a)) {
            o.coverage = a;
        } else if (tag == 'I' && GetField(in, at, a) && GetField(in, at, b)) {
            o.coveragePictures.emplace_back(a, b);
        } else {
            return; // a torn record: the child ended while writing it
        }
    }
}

// What a script's process wrote into one of its files: it has ended, so
// the file is as long as it will be.
std::string ReadAll(int fd) {
    struct stat st {};
    std::string text(fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return text;
}

// In the child: runs the script with standard output and error on the files
// given, writes the records, and ends the process with the script's status.
[[noreturn]] void RunChild(const std::string& path, RunOptions run, bool counted, int out, int err,
                           int records) {
    sigset_t childEnded;
    sigemptyset(&childEnded);
    sigaddset(&childEnded, SIGCHLD);
    sigprocmask(SIG_UNBLOCK, &childEnded, nullptr);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    std::string report;
    int status = ExitOk;
    Script script;
    std::string error;
    if (!LoadScript(path, script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        report += 'E';
        PutField(report, error);
        status = ExitScriptError;
    } else {
        Coverage coverage;
        if (counted) run.coverage = &coverage;
        Executor executor(script, run);
        status = executor.Run();
        if (counted) {
            // The pictures as their bytes: hex in JSON would cost more than the counting.
            Coverage counts;
            counts.counts = coverage.counts;
            report += 'C';
            PutField(report, CoverageJson(counts, true));
            for (const auto& [page, bytes] : coverage.pictures) {
                report += 'I';
                PutField(report, page);
                PutField(report, std::string(bytes.begin(), bytes.end()));
            }
        }
        for (const Failure& f : executor.Failures()) {
            report += 'F';
            PutField(report, std::to_string(f.line));
            PutField(report, f.message);
            PutField(report, f.detail);
            for (const std::string& picture : f.pictures) {
                report += 'P';
                PutField(report, picture);
            }
        }
        for (const std::string& note : executor.Notes()) {
            report += 'N';
            PutField(report, note);
        }
        for (const std::string& note : executor.Withheld()) {
            report += 'W';
            PutField(report, note);
        }
        if (!executor.TimelinePath().empty()) {
            report += 'T';
            PutField(report, executor.TimelinePath());
        }
        if (!executor.Error().empty()) {
            report += 'E';
            PutField(report, executor.Error());
        }
    }
    std::fflush(stdout);
    std::fflush(stderr);
    for (std::size_t at = 0; at < report.size();) {
        const ssize_t n = write(records, report.data() + at, report.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
    }
    _exit(status);
}

// A script's standard output and error and its records: files in memory,
// emptied and handed to the next script once read, since a file system's
// temporary files cost the runner more to make than the process that
// writes them.
struct Files {
    int out = -1;
    int err = -1;
    int records = -1;
};

class SpareFiles {
  public:
    ~SpareFiles() {
        for (Files& f : spare_)
            Close(f);
    }
    // Empty files, or false with errno when none could be made.
    bool Take(Files& f) {
        if (!spare_.empty()) {
            f = spare_.back();
            spare_.pop_back();
            return true;
        }
        f = Files{memfd_create("out", MFD_CLOEXEC), memfd_create("err", MFD_CLOEXEC),
                  memfd_create("records", MFD_CLOEXEC)};
        if (f.out >= 0 && f.err >= 0 && f.records >= 0) return true;
        const int error = errno;
        Close(f);
        errno = error;
        return false;
    }
    // Read: emptied, and written from their start by the next script (whose
    // process shares their offsets).
    void Give(Files& f) {
        for (int fd : {f.out, f.err, f.records}) {
            if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
                Close(f);
                return;
            }
        }
        spare_.push_back(f);
        f = Files{};
    }
    static void Close(Files& f) {
        for (int fd : {f.out, f.err, f.records})
            if (fd >= 0) close(fd);
        f = Files{};
    }

  private:
    std::vector<Files> spare_;
};

struct Running {
    pid_t pid = -1;
    std::size_t index = 0;
    Files files;
    Clock::time_point start;
};

// Storage of the runner's own that its scripts' processes go without: fork
// neither copies nor shares its pages, so that a long run's outcomes make
// starting the next script no dearer, and writing one costs no page copy.
template <class T> struct ParentOnly {
    using value_type = T;
    ParentOnly() = default;
    template <class U> ParentOnly(const ParentOnly<U>&) {}
    static std::size_t Bytes(std::size_t n) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        return (n * sizeof(T) + page - 1) / page * page;
    }
    T* allocate(std::size_t n) {
        void* p = mmap(nullptr, Bytes(n), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        madvise(p, Bytes(n), MADV_DONTFORK);
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) { munmap(p, Bytes(n)); }
    template <class U> bool operator==(const ParentOnly<U>&) const { return true; }
};

// Starts one script; false (with outcome filled in) when no process could be made.
bool Start(const std::string& script, std::size_t index, const RunnerOptions& options, SpareFiles& files,
           Running& r, ScriptOutcome& outcome) {
    r.index = index;
    r.start = Clock::now();
    if (!files.Take(r.files)) {
        outcome.error = cli::ShownPath(script) + ": cannot make a temporary file: " + std::strerror(errno);
        return false;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    r.pid = fork();
    if (r.pid == 0)
        RunChild(script, options.run, !options.coveragePath.empty(), r.files.out, r.files.err,
                 r.files.records);
    if (r.pid < 0) {
        outcome.error = cli::ShownPath(script) + ": cannot start a process: " + std::strerror(errno);
        SpareFiles::Close(r.files);
        return false;
    }
    return true;
}

void Finish(Running& r, int status, SpareFiles& files, ScriptOutcome& o) {
    o.seconds = std::chrono::duration<double>(Clock::now() - r.start).count();
    o.out = ReadAll(r.files.out);
    o.err = ReadAll(r.files.err);
    ParseRecords(ReadAll(r.files.records), o);
    files.Give(r.files);
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        o.result = ScriptOutcome::Result::Error;
        o.error = cli::ShownPath(o.script) + ": ended by signal " + std::to_string(sig) + " (" +
                  strsignal(sig) + ")";
        return;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == ExitOk && o.failures.empty()) {
        o.result = ScriptOutcome::Result::Passed;
    } else if (code == ExitExpectFailed && !o.failures.empty()) {
        o.result = ScriptOutcome::Result::Failed;
    } else {
        o.result = ScriptOutcome::Result::Error;
        if (o.error.empty())
            o.error = cli::ShownPath(o.script) + ": ended with status " + std::to_string(code);
    }
}

// A script's process that has not ended by its time limit and this much more
// (it stops itself at the limit) is killed: it hangs where it cannot look at
// the clock.
constexpr auto KillGrace = std::chrono::seconds(2);

// Waits for a script's process to end, but no later than until; returns its
// pid, 0 when none ended by then, or -1 when none is left. SIGCHLD is blocked,
// so that a child ending between the look and the wait is not missed.
pid_t WaitForChild(int& status, Clock::time_point until, const sigset_t& childEnded) {
    for (;;) {
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid != 0) return pid;
        const auto left = until - Clock::now();
        if (left <= Clock::duration::zero()) return 0;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timespec wait{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        sigtimedwait(&childEnded, nullptr, &wait);
    }
}

// What every script exercised, in one file. A script that ended before it
// could tell counts for nothing.
bool WriteMergedCoverage(std::span<const ScriptOutcome> outcomes, const std::string& path) {
    Coverage merged;
    std::string error;
    for (const ScriptOutcome& o : outcomes) {
        if (o.coverage.empty()) continue;
        if (!ParseCoverage(o.coverage, merged, error)) {
            std::fprintf(stderr, "zeph-bench: %s: its coverage: %s\n", cli::ShownPath(o.script).c_str(),
                         error.c_str());
            return false;
        }
        for (const auto& [page, bytes] : o.coveragePictures)
            if (bytes.size() == FrameBufferSize)
                merged.Picture(page, reinterpret_cast<const u8*>(bytes.data()));
    }
    if (WriteCoverageFile(path, merged, error)) return true;
    std::fprintf(stderr, "zeph-bench: %s\n", error.c_str());
    return false;
}

int RunAll(const std::vector<std::string>& scripts, const RunnerOptions& options,
           const sigset_t& childEnded) {
    const RunHeading heading{options.commandLine, std::time(nullptr),
                             std::filesystem::path(options.htmlPath).parent_path().string()};
    std::vector<ScriptOutcome, ParentOnly<ScriptOutcome>> outcomes(scripts.size());
    std::vector<bool> done(scripts.size(), false);
    std::vector<Running> running;
    SpareFiles files;
    std::size_t next = 0;
    std::size_t printed = 0;
    const std::size_t jobs = options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : 1;
    while (printed < scripts.size()) {
        while (running.size() < jobs && next < scripts.size()) {
            outcomes[next].script = scripts[next];
            Running r;
            if (Start(scripts[next], next, options, files, r, outcomes[next])) {
                running.push_back(r);
            } else {
                done[next] = true;
            }
            ++next;
        }
        if (!running.empty()) {
            const int limit = options.run.timeoutSeconds;
            auto until = Clock::time_point::max();
            if (limit > 0)
                for (const Running& r : running)
                    until = std::min(until, r.start + std::chrono::seconds(limit) + KillGrace);
            int status = 0;
            const pid_t pid = WaitForChild(status, until, childEnded);
            if (pid < 0 && errno == EINTR) continue;
            if (pid == 0) {
                // Past its limit and still running: it is killed.
                for (std::size_t i = 0; i < running.size(); ++i) {
                    if (Clock::now() < running[i].start + std::chrono::seconds(limit) + KillGrace) continue;
                    kill(running[i].pid, SIGKILL);
                    waitpid(running[i].pid, &status, 0);
                    const std::size_t index = running[i].index;
                    Finish(running[i], status, files, outcomes[index]);
                    outcomes[index].error = cli::ShownPath(scripts[index]) + ": " + TimedOutText(limit);
                    done[index] = true;
                    running.erase(running.begin() + static_cast<long>(i));
                    break;
                }
                continue;
            }
            for (std::size_t i = 0; i < running.size(); ++i) {
                if (running[i].pid != pid) continue;
                const std::size_t index = running[i].index;
                Finish(running[i], status, files, outcomes[index]);
                done[index] = true;
                running.erase(running.begin() + static_cast<long>(i));
                break;
            }
            if (pid < 0) {
                // No child is left to wait for: none of them can report any more.
                for (Running& r : running) {
                    outcomes[r.index].error =
                        cli::ShownPath(scripts[r.index]) + ": lost track of its process";
                    done[r.index] = true;
                    SpareFiles::Close(r.files);
                }
                running.clear();
            }
        }
        for (; printed < scripts.size() && done[printed]; ++printed) {
            const std::string line = OutcomeLine(outcomes[printed]) + '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fflush(stdout);
        }
    }
    std::printf("%s\n", SummaryLine(outcomes).c_str());
    std::fflush(stdout);
    int status = ExitOk;
    for (const ScriptOutcome& o : outcomes) {
        if (o.result == ScriptOutcome::Result::Error) status = ExitScriptError;
        if (o.result == ScriptOutcome::Result::Failed && status == ExitOk) status = ExitExpectFailed;
    }
    if (!options.coveragePath.empty() && !WriteMergedCoverage(outcomes, options.coveragePath))
        status = ExitScriptError;
    const struct {
        const std::string& path;
        bool page;
    } reports[] = {{options.junitPath, false}, {options.htmlPath, true}};
    for (const auto& r : reports) {
        if (r.path.empty()) continue;
        const std::string text = r.page ? HtmlReport(outcomes, heading) : JunitReport(outcomes);
        std::string reason;
        if (!hosting::WriteFile(r.path, std::vector<u8>(text.begin(), text.end()), reason)) {
            std::fprintf(stderr, "zeph-bench: cannot write %s: %s\n", cli::ShownPath(r.path).c_str(),
                         reason.c_str());
            status = ExitScriptError;
        }
    }
    return status;
}

} // namespace

int RunScripts(const std::vector<std::string>& scripts, const RunnerOptions& options) {
    // A report that cannot be written is found out before a long run, not after.
    for (const std::string* path : {&options.junitPath, &options.htmlPath, &options.coveragePath}) {
        if (path->empty()) continue;
        std::FILE* report = std::fopen(path->c_str(), "a");
        if (report == nullptr) {
            std::fprintf(stderr, "zeph-bench: cannot write %s: %s\n", cli::ShownPath(*path).c_str(),
                         std::strerror(errno));
            return ExitScriptError;
        }
        std::fclose(report);
    }
    sigset_t childEnded;
    sigemptyset(&childEnded);
    sigaddset(&childEnded, SIGCHLD);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &childEnded, &before);
    const int status = RunAll(scripts, options, childEnded);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return status;
}

} // namespace zeph::bench
