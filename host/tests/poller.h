// Runs a step every few milliseconds from the window's event processing,
// which is where the instrument's loops let handlers run: the window's tests
// act through it while a loop of the instrument's is running.
#pragma once

#include <QTimer>

#include <functional>
#include <utility>

namespace zeph::host::test {

class Poller {
  public:
    explicit Poller(std::function<void()> step, int periodMs = 2) : step_(std::move(step)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { step_(); });
        timer_.start(periodMs);
    }
    void Stop() { timer_.stop(); }

  private:
    QTimer timer_;
    std::function<void()> step_;
};

} // namespace zeph::host::test
