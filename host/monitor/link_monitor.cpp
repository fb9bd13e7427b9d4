/*
 * Collects the records its line session hands to Take and passes them on in batches: Flush counts
 * them into the health, then moves them into the table's model. Opened, Closed and Idle each
 * flush, so a batch ends at every change of the connection. The health texts read the counts as of
 * the session's current time.
 */
#include "host/monitor/link_monitor.h"

#include <QDateTime>

#include "host/monitor/monitor_window.h"

namespace zeph::host {

LinkMonitor::LinkMonitor(monitor::Session& line, QObject* parent) : QObject(parent), line_(line) {
    line_.Listen(*this);
}

LinkMonitor::~LinkMonitor() {
    line_.Forget(*this);
    // The window shows model_, a member destroyed only after this body, so the window goes first.
    // The QPointer is null if the window's owner has deleted it already.
    delete window_;
}

void LinkMonitor::Take(const monitor::Record& r) {
    pending_.push_back(r);
}

void LinkMonitor::Opened(monitor::Micros) {
    // Before the new origin is set, as records still waiting belong to the Connect before.
    Flush();
    health_.Reset();
    originWallMs_ = QDateTime::currentMSecsSinceEpoch();
}

void LinkMonitor::Closed(monitor::Micros) {
    Flush();
}

void LinkMonitor::Idle(monitor::Micros) {
    Flush();
}

void LinkMonitor::Flush() {
    if (pending_.empty()) return;
    // Before Append, which moves the records away.
    for (const monitor::Record& r : pending_)
        health_.Take(r);
    model_.Append(std::move(pending_), originWallMs_);
    pending_.clear();
}

QString LinkMonitor::HealthText() const {
    // The port field beside it says that the port is closed.
    if (!line_.IsOpen()) return QStringLiteral("Link Monitor");
    const monitor::Micros now = line_.Now();
    return QString::fromStdString(health_.BriefLine(now) + " · " + health_.LoadText(now));
}

QString LinkMonitor::HealthTip() const {
    QString whole;
    if (line_.IsOpen()) {
        const monitor::Micros now = line_.Now();
        whole = QString::fromStdString(health_.Line(now) + " · " + health_.LoadText(now)) + QLatin1Char('\n');
    }
    return whole + QStringLiteral("Link health: frames a second from each sensor and the age of its "
                                  "newest good frame, bad frames since Connect, the line's load towards "
                                  "the display and from it. Click to open the link monitor (Ctrl+L)");
}

MonitorWindow* LinkMonitor::ShowWindow(QWidget* owner) {
    if (window_ == nullptr) window_ = new MonitorWindow(&model_, owner);
    window_->show();
    window_->raise();
    window_->activateWindow();
    return window_;
}

} // namespace zeph::host
