// A pseudo-terminal made by a test: its master end, which the test talks
// on, and the path of the end a program opens as its serial port.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace zeph::hosting::test {

struct Pty {
    int master = -1;
    std::string slave;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
    }
    ~Pty() { Close(); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    void Close() {
        if (master >= 0) close(master);
        master = -1;
    }
};

} // namespace zeph::hosting::test
