#include "sensors/line.h"

#include <cstdio>
#include <cstring>

namespace sensors {
namespace {

// A display that is not reading gets a little time, then the frame is given
// up rather than stall the sensors.
constexpr zeph::hosting::WritePatience WriteWait{5, 20};

} // namespace

bool Line::Open(const std::string& devicePath, std::string& error) {
    if (!devicePath.empty()) {
        path_ = devicePath;
        return true;
    }
    pseudo_ = true;
    if (!port_.OpenPseudoTerminal(error)) return false;
    path_ = port_.Path();
    return true;
}

void Line::Lost() {
    if (ready_)
        std::printf("zeph-sensors: %s on %s; waiting\n",
                    pseudo_ ? "the display went away" : "the device went away", path_.c_str());
    ready_ = false;
    announcedWait_ = true;
    if (!pseudo_) port_.Close();
}

bool Line::Ready() {
    if (pseudo_) {
        // Without a process on the other end the pseudo-terminal hangs up;
        // what is written then would only wait for the next one.
        if (port_.PeerHungUp()) {
            if (ready_) {
                Lost();
            } else if (!announcedWait_) {
                std::printf("zeph-sensors: waiting for the display on %s\n", path_.c_str());
                announcedWait_ = true;
            }
            return false;
        }
        if (!ready_) std::printf("zeph-sensors: display connected on %s\n", path_.c_str());
        ready_ = true;
        return true;
    }
    if (port_.IsOpen()) return ready_;
    if (auto failed = port_.Open(path_, zeph::hosting::SerialPort::Use::Talk)) {
        if (!announcedWait_) {
            std::printf("zeph-sensors: waiting for %s (%s)\n", path_.c_str(), std::strerror(failed->error));
            announcedWait_ = true;
        }
        return false;
    }
    std::printf("zeph-sensors: opened %s\n", path_.c_str());
    ready_ = true;
    announcedWait_ = false;
    return true;
}

bool Line::Read(Bytes& into) {
    // End of file or an error: the peer (or the device) is gone.
    if (port_.Read(into)) {
        Lost();
        return false;
    }
    return true;
}

bool Line::Write(const Bytes& bytes) {
    const auto fault = port_.Write(bytes.data(), bytes.size(), WriteWait);
    if (!fault) return true;
    // A frame the display did not take leaves the line as it is.
    if (fault->kind != zeph::hosting::PortFault::Kind::WriteStalled) Lost();
    return false;
}

} // namespace sensors
