// A bound for a test whose instrument loops might never end: when it fires
// it ends them as closing the window would, and records that it did, so
// that a test whose own action should have ended the loops fails instead of
// passing on the net's close.
#pragma once

#include <QTimer>

#include "unit/run_loop.h"

namespace zeph::host::test {

class SafetyNet {
  public:
    explicit SafetyNet(int ms) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            fired_ = true;
            RequestClose();
        });
        timer_.start(ms);
    }
    bool Fired() const { return fired_; }

  private:
    QTimer timer_;
    bool fired_ = false;
};

} // namespace zeph::host::test
