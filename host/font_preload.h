// The system's font configuration (fontconfig's files and font caches),
// loaded on a thread of its own while Qt starts. The window's first text
// needs it, and loading it takes a few milliseconds that the platform's own
// start hides; Qt takes the loaded configuration, or loads its own if it
// asks first.
#pragma once

#include <future>

namespace zeph::host {

class FontPreload {
  public:
    // Made before the application object, so that both start together.
    // Where no thread can be had, nothing is done: Qt loads it when it
    // needs it.
    FontPreload();

  private:
    std::future<void> loaded_; // waited for when it goes
};

} // namespace zeph::host
