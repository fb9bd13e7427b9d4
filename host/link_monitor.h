// The window's link monitor: every byte on the line, both ways, decoded into
// records from Connect on, with the link's health. The records go into the
// monitor's table in one batch a frame (and a timer tick, while no frames are
// drawn); the monitor window shows it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <vector>

#include "base/types.h"
#include "host/link_health.h"
#include "host/monitor_model.h"
#include "host/monitor_window.h"
#include "monitor/decoder.h"

namespace zeph::host {

class LinkMonitor : public QObject {
    Q_OBJECT
  public:
    explicit LinkMonitor(QObject* parent = nullptr);
    ~LinkMonitor() override;

    // The port has just been opened: times count from now, health starts
    // afresh. The rows of earlier sessions stay.
    void Connected();
    // The port has been closed: what is left open is closed.
    void Disconnected();
    bool Active() const { return active_; }
    void Received(const u8* bytes, qint64 count);
    void Sent(u8 b);
    // Moves the records decoded so far into the table, in one batch.
    void Flush();

    // Microseconds since Connect.
    monitor::Micros Now() const;
    // The status bar's health line; "Link Monitor" while the port is closed.
    QString HealthText() const;
    const LinkHealth& Health() const { return health_; }
    MonitorModel* Model() { return &model_; }

    // Opens the monitor window (once; later calls raise it).
    MonitorWindow* ShowWindow(QWidget* owner);
    MonitorWindow* Window() const { return window_; }

  private:
    void Deliver();

    monitor::Decoder decoder_;
    std::vector<monitor::Record> pending_;
    LinkHealth health_;
    MonitorModel model_;
    QElapsedTimer clock_;
    qint64 originWallMs_ = 0;
    bool active_ = false;
    QPointer<MonitorWindow> window_;
};

} // namespace zeph::host
