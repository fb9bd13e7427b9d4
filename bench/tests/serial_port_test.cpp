// --port against a pseudo-terminal: the bench opens it as its serial line,
// reports a hang-up once, and carries on with the port closed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/tests/bench_run.h"

namespace zeph::bench::test {
namespace {

struct Pty {
    int master = -1;
    std::string slave;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
    }
    ~Pty() { Close(); }
    void Close() {
        if (master >= 0) close(master);
        master = -1;
    }
};

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(SerialPort, APseudoTerminalIsAConnectedPort) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    const Outcome o = RunScript("connect\non\nwait 81\nprint log\n", {"--port", pty.slave});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // With the port open the run loop logs the received values every frame.
    EXPECT_EQ(o.out.rfind("Pitch:0\nBank:0\nSlip:0\nTurn:0\nPitch:0\n", 0), 0u) << o.out;
}

TEST(SerialPort, AFailedOpenLeavesThePortClosedAndGoesOn) {
    const std::string folder = MakeFolder();
    WriteText(folder + "/plain.txt", "not a serial line\n");
    const struct {
        std::string port;
        std::string message;
    } cases[] = {
        {folder + "/no-such-device", "cannot open " + folder + "/no-such-device: No such file or directory"},
        {folder + "/plain.txt", "as a serial line"},
    };
    for (const auto& c : cases) {
        const Outcome o =
            RunScript("connect\non\nwait 81\nprint log\nprint Contrast\n", {"--port", c.port}, folder);
        EXPECT_EQ(o.status, 0);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("the port stays closed"), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "Contrast=37\n"); // no log lines: the port never opened
    }
}

TEST(SerialPort, AHangUpClosesThePortOnce) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    const std::string folder = MakeFolder();
    // The marker tells the test that the port is open and the loop runs; the
    // long real-time wait leaves ample time to hang up meanwhile.
    WriteText(folder + "/s.zb", "connect\non\nprint Contrast\nwait 125\nprint log\n");
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const std::string err = folder + "/.stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        const int fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out[1], 1);
        dup2(fdErr, 2);
        close(out[0]);
        close(pty.master); // the test alone holds the other end
        execl(ZEPH_BENCH_PROGRAM, ZEPH_BENCH_PROGRAM, "--realtime", "--port", pty.slave.c_str(), "s.zb",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string printed;
    char buffer[256];
    while (printed.find("Contrast=37\n") == std::string::npos) {
        pollfd p{out[0], POLLIN, 0};
        ASSERT_GT(poll(&p, 1, 30000), 0) << "the bench printed no marker";
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        printed.append(buffer, static_cast<std::size_t>(n));
    }
    pty.Close();
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string errors;
    {
        std::FILE* f = std::fopen(err.c_str(), "r");
        ASSERT_NE(f, nullptr);
        for (int c; (c = std::fgetc(f)) != EOF;)
            errors += static_cast<char>(c);
        std::fclose(f);
    }
    EXPECT_EQ(Count(errors, "the port is closed"), 1u) << errors;
    EXPECT_NE(errors.find(pty.slave + ": the line hung up"), std::string::npos) << errors;
    EXPECT_EQ(printed, "Contrast=37\n"); // the splash logs nothing, and the port closed before the loop ran
}

} // namespace
} // namespace zeph::bench::test
