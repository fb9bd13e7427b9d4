// A saved trace opened in a monitor window of its own: the same table,
// filter, find, statistics and copy as the live monitor, the trace's
// figures in place of the live counts. Any number of them may be open
// beside the live one.
#pragma once

#include <QString>

class QWidget;

namespace zeph::host {

class MonitorWindow;

// Reads the trace at path into a new window (not yet shown) that owns its
// records; nullptr, with the reason in error, when the file cannot be read
// or is not a trace.
MonitorWindow* OpenTraceWindow(const QString& path, QWidget* owner, QString* error);

} // namespace zeph::host
