// The window's link monitor: the records of the window's line session, from
// Connect on, with the link's health. The records go into the monitor's table
// in one batch each time the session looks for quiet frames (every frame, and
// every timer tick while no frames are drawn); the monitor window shows it.
#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

#include "host/monitor/monitor_model.h"
#include "host/monitor/monitor_window.h"
#include "monitor/link_health.h"
#include "monitor/session.h"

namespace zeph::host {

class LinkMonitor : public QObject, public monitor::Listener {
    Q_OBJECT
  public:
    // Listens to line, which must outlive it.
    explicit LinkMonitor(monitor::Session& line, QObject* parent = nullptr);
    ~LinkMonitor() override;

    void Take(const monitor::Record& r) override;
    // A Connect: health starts afresh. The rows of earlier Connects stay.
    void Opened(monitor::Micros origin) override;
    void Closed(monitor::Micros at) override;
    void Idle(monitor::Micros now) override;

    // The status bar's health line, brief enough for its room at the
    // window's size ("attitude 10/s · compass 10/s · 0 bad · line 17 % / 3 %");
    // "Link Monitor" while the port is closed.
    QString HealthText() const;
    // Its tooltip: the whole line, with each sensor's age, and what it says.
    QString HealthTip() const;
    const monitor::LinkHealth& Health() const { return health_; }
    MonitorModel* Model() { return &model_; }

    // Opens the monitor window (once; later calls raise it).
    MonitorWindow* ShowWindow(QWidget* owner);
    MonitorWindow* Window() const { return window_; }

  private:
    // Moves the records decoded so far into the table, in one batch.
    void Flush();

    monitor::Session& line_;
    std::vector<monitor::Record> pending_;
    monitor::LinkHealth health_;
    MonitorModel model_;
    qint64 originWallMs_ = 0; // the time of day of the Connect
    QPointer<MonitorWindow> window_;
};

} // namespace zeph::host
