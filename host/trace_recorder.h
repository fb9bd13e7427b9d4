// "Record Trace...": both directions of the line written to a trace file in
// the link monitor's format while the recording runs, with milliseconds
// from the Connect that opened the line (the first one, when the port is
// opened again meanwhile: times never go back). Every Connect and
// Disconnect is noted in the trace as a comment.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

#include "base/types.h"
#include "monitor/session.h"

namespace zeph::host {

class TraceRecorder {
  public:
    // Starts the trace at path; connected says whether the port is open
    // now (then the times run from its Connect, connectedFor ms ago). False,
    // with the reason in error, when it cannot be written.
    bool Start(const QString& path, bool connected, qint64 connectedForMs, QString* error);
    // Writes what is left; false with the reason when the trace was not
    // written whole.
    bool Stop(QString* error);
    bool Recording() const { return session_ != nullptr; }
    QString Path() const { return path_; }

    void Connected();
    void Disconnected();
    void Received(const u8* bytes, qint64 count);
    void Sent(u8 b);
    // Closes a frame whose rest has not come (call it now and then).
    void Idle();

  private:
    monitor::Micros Now() const;

    std::unique_ptr<monitor::Session> session_;
    QString path_;
    QElapsedTimer clock_; // from the origin; invalid until the first Connect
    qint64 offsetUs_ = 0; // the origin lay this long before the clock started
};

} // namespace zeph::host
