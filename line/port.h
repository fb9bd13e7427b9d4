// A serial device or pseudo-terminal opened to listen: read only, 19200
// baud 8N1, raw. Nothing is ever written to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace line {

class ListenPort {
  public:
    ListenPort() = default;
    ListenPort(const ListenPort&) = delete;
    ListenPort& operator=(const ListenPort&) = delete;
    ~ListenPort();
    // False, with the reason in error ("cannot open /dev/ttyUSB0: No such
    // file or directory"), when it cannot be opened or set.
    bool Open(const std::string& path, std::string& error);
    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }
    // Appends what is waiting to bytes. False when the port went away, with
    // why in words.
    bool Read(std::vector<std::uint8_t>& bytes, std::string& why);

  private:
    int fd_ = -1;
    std::string path_;
};

} // namespace line
