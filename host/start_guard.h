// Building the application object without a display: Qt would print several
// lines and abort. While a StartGuard lives, Qt's messages are held back; if
// Qt finds it cannot start, `failed` runs instead of the abort, to say so in
// the program's own words. `failed` must end the program.
#pragma once

namespace zeph::host {

class StartGuard {
  public:
    explicit StartGuard(void (*failed)());
    // Qt has started: the messages held back go out after all.
    ~StartGuard();
    StartGuard(const StartGuard&) = delete;
    StartGuard& operator=(const StartGuard&) = delete;
};

} // namespace zeph::host
