// "Record Trace...": both directions of the window's line written to a trace
// file in the link monitor's format while the recording runs, with
// milliseconds from the Connect that opened the line (the first one, when
// the port is opened again meanwhile: times never go back). Every Connect
// and Disconnect is noted in the trace as a comment.
#pragma once

#include <QString>
#include <memory>

#include "monitor/session.h"
#include "monitor/trace_recorder.h"

namespace zeph::host {

class TraceRecorder {
  public:
    // Records from line, which must outlive it.
    explicit TraceRecorder(monitor::Session& line) : line_(line) {}
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    // Starts the trace at path, from the Connect of the open port or else
    // the next one. False, with the reason in error, when it cannot be
    // written.
    bool Start(const QString& path, QString* error);
    // Writes what is left; false with the reason when the trace was not
    // written whole.
    bool Stop(QString* error);
    bool Recording() const { return trace_ != nullptr; }
    QString Path() const { return path_; }

  private:
    monitor::Session& line_;
    std::unique_ptr<monitor::TraceRecorder> trace_;
    QString path_;
};

} // namespace zeph::host
