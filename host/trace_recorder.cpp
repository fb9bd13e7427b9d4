/*
 * Records the line to a trace file, one trace at a time, from a successful Start until Stop or
 * destruction.
 */
#include "host/trace_recorder.h"

namespace zeph::host {

TraceRecorder::~TraceRecorder() {
    Stop(nullptr);
}

bool TraceRecorder::Start(const QString& path, QString* error) {
    if (Recording()) Stop(nullptr);
    auto trace = std::make_unique<monitor::TraceRecorder>(monitor::TraceRecorder::Notes::LineOpenAndClose);
    std::string reason;
    // On failure nothing is recording, as any earlier trace has already been stopped above.
    if (!trace->Open(path.toStdString(), "the window's Connect", reason)) {
        if (error != nullptr) *error = QString::fromStdString(reason);
        return false;
    }
    trace->CountFrom(line_);
    line_.Listen(*trace);
    trace_ = std::move(trace);
    path_ = path;
    return true;
}

bool TraceRecorder::Stop(QString* error) {
    if (!Recording()) return true;
    // Must come before the reset below, which destroys the listener.
    line_.Forget(*trace_);
    std::string reason;
    const bool ok = trace_->Close(reason);
    // Dropped even when Close failed; only the result and error tell the caller.
    trace_.reset();
    if (!ok && error != nullptr) *error = QString::fromStdString(reason);
    return ok;
}

} // namespace zeph::host
