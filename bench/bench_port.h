// The bench's serial port: virtual by default (connect and disconnect only
// change its state), or a real serial device or pseudo-terminal when the
// bench was given --port. Failures are reported on standard error and leave
// the port closed; the script goes on.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "base/types.h"
#include "hosting/serial_port.h"

namespace zeph::bench {

class BenchPort {
  public:
    // devicePath empty: a virtual port.
    explicit BenchPort(std::string devicePath);

    void Connect();
    void Disconnect();
    bool Connected() const { return connected_; }

    // Sends one byte to the device (nothing for a virtual port).
    void Write(u8 b);
    // Appends what arrives from the device to bytes until the time `until`
    // (at once when it has passed): the wait lasts to `until` whatever
    // arrives, so that passes keep a steady pace. A virtual port only waits.
    // At most MaxReadPerPass bytes are taken; the rest waits in the device.
    void ReadArrived(std::vector<u8>& bytes, std::chrono::steady_clock::time_point until);
    static constexpr std::size_t MaxReadPerPass = 4096;

  private:
    void Fail(const hosting::PortFault& fault);

    std::string path_;
    hosting::SerialPort device_;
    bool connected_ = false;
};

} // namespace zeph::bench
