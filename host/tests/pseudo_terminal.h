// A pseudo-terminal pair standing in for the sensor line in the window's
// tests: the window opens the slave by its name, the test talks on the master.
#pragma once

#include <QString>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace zeph::host::test {

struct PseudoTerminalPair {
    int master = -1;
    int slave = -1;
    QString slaveName;

    // Opens the pair, the slave raw and the master non-blocking; false if
    // the system has none to give.
    bool Open() {
        char name[128] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return false;
        termios raw{};
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        slaveName = QString::fromLocal8Bit(name);
        return true;
    }
    // The window keeps its own descriptor of the slave once it has opened
    // it; the test's is then not needed.
    void CloseSlave() {
        if (slave >= 0) ::close(slave);
        slave = -1;
    }
    void CloseMaster() {
        if (master >= 0) ::close(master);
        master = -1;
    }
    PseudoTerminalPair() = default;
    PseudoTerminalPair(const PseudoTerminalPair&) = delete;
    PseudoTerminalPair& operator=(const PseudoTerminalPair&) = delete;
    ~PseudoTerminalPair() {
        CloseSlave();
        CloseMaster();
    }
};

} // namespace zeph::host::test
