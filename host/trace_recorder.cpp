#include "host/trace_recorder.h"

namespace zeph::host {

bool TraceRecorder::Start(const QString& path, bool connected, qint64 connectedForMs, QString* error) {
    if (Recording()) Stop(nullptr);
    auto session = std::make_unique<monitor::Session>();
    std::string reason;
    if (!session->Trace().Open(path.toStdString(), "the window's Connect", reason)) {
        if (error != nullptr) *error = QString::fromStdString(reason);
        return false;
    }
    session_ = std::move(session);
    path_ = path;
    clock_.invalidate();
    offsetUs_ = 0;
    if (connected) {
        clock_.start();
        offsetUs_ = connectedForMs * 1000;
    }
    return true;
}

bool TraceRecorder::Stop(QString* error) {
    if (!Recording()) return true;
    std::string reason;
    const bool ok = session_->Finish(reason);
    session_.reset();
    if (!ok && error != nullptr) *error = QString::fromStdString(reason);
    return ok;
}

monitor::Micros TraceRecorder::Now() const {
    return clock_.isValid() ? offsetUs_ + clock_.nsecsElapsed() / 1000 : 0;
}

void TraceRecorder::Connected() {
    if (!Recording()) return;
    if (!clock_.isValid()) clock_.start();
    session_->Trace().Comment("connect at " + monitor::TraceTime(Now()));
}

void TraceRecorder::Disconnected() {
    if (!Recording()) return;
    session_->Idle(Now() + monitor::DefaultGap + 1);
    session_->Trace().Comment("disconnect at " + monitor::TraceTime(Now()));
}

void TraceRecorder::Received(const u8* bytes, qint64 count) {
    if (Recording() && count > 0)
        session_->Feed(monitor::Direction::Rx, Now(), bytes, static_cast<std::size_t>(count));
}

void TraceRecorder::Sent(u8 b) {
    if (Recording()) session_->Feed(monitor::Direction::Tx, Now(), &b, 1);
}

void TraceRecorder::Idle() {
    if (Recording()) session_->Idle(Now());
}

} // namespace zeph::host
