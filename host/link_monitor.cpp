/*
 * Bytes from both directions pass through one decoder into pending_, which Flush gives first to
 * the health and then to the table. Bytes count only between Connected and Disconnected.
 */
#include "host/link_monitor.h"

#include <QDateTime>

#include "host/monitor_window.h"

namespace zeph::host {

LinkMonitor::LinkMonitor(QObject* parent) : QObject(parent) {}

LinkMonitor::~LinkMonitor() {
    // The window points into model_, so it goes first; the QPointer is null if its owner has
    // already deleted it.
    delete window_;
}

void LinkMonitor::Connected() {
    // Leftover records must reach the table before originWallMs_ changes under them.
    Flush();
    decoder_.Reset();
    health_.Reset();
    clock_.start();
    originWallMs_ = QDateTime::currentMSecsSinceEpoch();
    active_ = true;
}

void LinkMonitor::Disconnected() {
    if (!active_) return;
    // Finish and Flush need active_ still set, as Now() gives 0 without it.
    decoder_.Finish(pending_);
    Flush();
    active_ = false;
}

monitor::Micros LinkMonitor::Now() const {
    return active_ ? clock_.nsecsElapsed() / 1000 : 0;
}

void LinkMonitor::Received(const u8* bytes, qint64 count) {
    if (!active_) return;
    decoder_.Feed(monitor::Direction::Rx, Now(), bytes, static_cast<std::size_t>(count), pending_);
}

void LinkMonitor::Sent(u8 b) {
    if (!active_) return;
    decoder_.Feed(monitor::Direction::Tx, Now(), &b, 1, pending_);
}

void LinkMonitor::Flush() {
    if (active_) decoder_.Idle(Now(), pending_);
    if (pending_.empty()) return;
    // Health reads the records before the move below gives them away.
    for (const monitor::Record& r : pending_)
        health_.Take(r);
    model_.Append(std::move(pending_), originWallMs_);
    pending_.clear();
}

QString LinkMonitor::HealthText() const {
    // The port field beside it says that the port is closed.
    if (!active_) return QStringLiteral("Link Monitor");
    return QString::fromStdString(health_.Line(Now()));
}

MonitorWindow* LinkMonitor::ShowWindow(QWidget* owner) {
    if (window_ == nullptr) window_ = new MonitorWindow(&model_, owner);
    window_->show();
    window_->raise();
    window_->activateWindow();
    return window_;
}

} // namespace zeph::host
