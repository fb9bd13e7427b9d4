// The communication log's lines on their way to the window: the instrument
// adds them one by one, the window takes them once per frame. Only the
// newest lines are kept, so a port left connected for hours cannot exhaust
// memory or slow the frames.
#pragma once

#include <QString>
#include <QStringList>

namespace zeph::host {

inline constexpr int LogLinesKept = 5000;

class LogBuffer {
  public:
    explicit LogBuffer(int capacity = LogLinesKept) : capacity_(capacity) {}

    void Append(const QString& line);
    bool HasPending() const { return !pending_.isEmpty(); }
    // The waiting lines, oldest first, and empties the buffer.
    QStringList Take();
    // Lines dropped before the window took them.
    qint64 Dropped() const { return dropped_; }
    int Capacity() const { return capacity_; }

  private:
    int capacity_;
    QStringList pending_;
    qint64 dropped_ = 0;
};

} // namespace zeph::host
