// The system's font configuration (fontconfig's files and font caches),
// loaded on a thread of its own while Qt starts. The window's first text
// needs it, and loading it takes a few milliseconds that the platform's own
// start hides; Qt takes the loaded configuration, or loads its own if it
// asks first.
#pragma once

#include <thread>

namespace zeph::host {

class FontPreload {
  public:
    // Made before the application object, so that both start together.
    FontPreload();
    ~FontPreload();
    FontPreload(const FontPreload&) = delete;
    FontPreload& operator=(const FontPreload&) = delete;

  private:
    std::thread thread_;
};

} // namespace zeph::host
