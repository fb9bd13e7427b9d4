#include "pty_host.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "core/host.h"
#include "core/state.h"
#include "link/framing.h"
#include "unit/run_loop.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

int LineFd = -1;
Clock::time_point NextTick;
constexpr std::chrono::milliseconds TimerPeriod{100};
std::chrono::milliseconds TickPeriod = TimerPeriod;

// A frame counter of its own, beside the instrument's receiver: it waits for
// a start byte, takes address and length, then the body, the checksum and
// the end byte; anything else starts it over.
struct FrameCounter {
    LineFrames counts;
    zeph::u8 frame[260];
    unsigned got = 0;

    void Take(zeph::u8 c) {
        if (got == 0 && c != zeph::FrameStart) return;
        frame[got++] = c;
        if (got < 3) return;
        const unsigned whole = frame[2] + zeph::FrameOverhead;
        if (got < whole) return;
        if (c == zeph::FrameEnd) {
            const zeph::u8 length = frame[2];
            const bool good = zeph::FrameChecksum(frame[1], length, frame + 3) == frame[3 + length];
            ++(good ? counts.good : counts.spoilt);
        }
        got = 0;
    }
};
FrameCounter Frames;
std::vector<unsigned char> Received;

void ProcessEvents() {
    // Wait briefly for bytes, as a window's event loop would sleep.
    if (LineFd >= 0) {
        pollfd p{LineFd, POLLIN, 0};
        if (poll(&p, 1, 5) > 0 && (p.revents & POLLIN) != 0) {
            zeph::u8 buffer[256];
            const ssize_t n = read(LineFd, buffer, sizeof buffer);
            if (n > 0) zeph::ReceiveBytes(buffer, static_cast<zeph::u32>(n));
            for (ssize_t i = 0; i < n; ++i) {
                Frames.Take(buffer[i]);
                Received.push_back(buffer[i]);
            }
        }
    } else {
        usleep(5000);
    }
    const Clock::time_point now = Clock::now();
    if (TickPeriod != TimerPeriod) {
        // A fast timer stands in for a wait, not for the wall clock: at most
        // one tick a pass, so that a late pass on a loaded machine does not
        // carry an exchange past its last tick.
        if (now >= NextTick) {
            zeph::TimerTick();
            NextTick = now + TickPeriod;
        }
        return;
    }
    while (now >= NextTick) {
        zeph::TimerTick();
        NextTick += TickPeriod;
    }
}

void NoFrame() {}
void NoVisible(bool) {}
void NoLamp(zeph::Lamp) {}
bool NotChecked() {
    return false;
}
bool Connected() {
    return LineFd >= 0;
}
void Write(zeph::u8 b) {
    if (write(LineFd, &b, 1) != 1) {
        // The sensors went away; the exchange will time out.
    }
}
void NoLog(const char*) {}

const zeph::HostInterface LineHost{ProcessEvents, NoFrame,   NoVisible, NoLamp,
                                   NotChecked,    Connected, Write,     NoLog};

} // namespace

LineFrames ReceivedFrames() {
    return Frames.counts;
}

const std::vector<unsigned char>& ReceivedBytes() {
    return Received;
}

bool ConnectLine(const std::string& path) {
    LineFd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (LineFd < 0) return false;
    termios t{};
    tcgetattr(LineFd, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, B19200);
    tcsetattr(LineFd, TCSANOW, &t);
    return true;
}

void DisconnectLine() {
    if (LineFd >= 0) close(LineFd);
    LineFd = -1;
}

void InstallLineHost() {
    zeph::ResetAllState();
    Frames = FrameCounter{};
    Received.clear();
    TickPeriod = TimerPeriod;
    NextTick = Clock::now() + TickPeriod;
    zeph::InstallHost(&LineHost);
}

void TickFast(std::chrono::milliseconds period) {
    TickPeriod = period;
    NextTick = Clock::now() + TickPeriod;
}

} // namespace e2e
