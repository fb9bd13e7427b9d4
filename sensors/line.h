// The serial line of the sensors: a named serial device, or a new
// pseudo-terminal whose other end the display opens. Either may be without
// a peer for a while; the line then reports itself not ready and the
// sensors wait.
#pragma once

#include <string>

#include "hosting/serial_port.h"
#include "simulation/wire.h"

namespace sensors {

class Line {
  public:
    // Creates the pseudo-terminal (empty path) or remembers the device.
    // Returns false with a message in error when that is impossible.
    bool Open(const std::string& devicePath, std::string& error);

    // The path the display connects to (the pseudo-terminal's, or the device).
    const std::string& Path() const { return path_; }
    bool IsPseudoTerminal() const { return pseudo_; }

    // Checks the peer (or reopens a missing device); true when bytes can go.
    // Prints a line when the state changes.
    bool Ready();
    // The descriptor to poll for input while Ready, else -1.
    int PollFd() const { return ready_ ? port_.Fd() : -1; }
    // Reads what is waiting; false when the peer went away.
    bool Read(Bytes& into);
    // Writes a whole frame; false when it could not go out whole.
    bool Write(const Bytes& bytes);

  private:
    void Lost();
    zeph::hosting::SerialPort port_;
    std::string path_;
    bool pseudo_ = false;
    bool ready_ = false;
    bool announcedWait_ = false;
};

} // namespace sensors
