/*
 * Turns a trace file into a model of its records and a window that shows them, or gives back null
 * and the reason.
 */
#include "host/monitor/trace_window.h"

#include <QFileInfo>
#include <cstdio>

#include "host/monitor/monitor_model.h"
#include "host/monitor/monitor_window.h"
#include "monitor/trace_records.h"

namespace zeph::host {

MonitorWindow* OpenTraceWindow(const QString& path, QWidget* owner, QString* error) {
    const QString name = QFileInfo(path).fileName();
    std::vector<monitor::Record> records;
    std::string warning;
    std::string why;
    if (!monitor::ReadTraceRecords(path.toStdString(), name.toStdString(), records, warning, why)) {
        if (error != nullptr) *error = QString::fromStdString(why);
        return nullptr;
    }
    // A recording cut short: the rest is shown.
    if (!warning.empty()) std::fprintf(stderr, "zeph: warning: %s\n", warning.c_str());
    // The count is taken before Append moves the records away, and is at least 1 even for an empty
    // trace.
    auto* model = new MonitorModel(std::max<std::size_t>(records.size(), 1));
    model->SetTimeOfDay(false);
    model->Append(std::move(records), 0);
    auto* window = new MonitorWindow(model, owner);
    // As its child the model is deleted with the window, which deletes itself on closing.
    model->setParent(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->ShowAsOpenedTrace(name);
    return window;
}

} // namespace zeph::host
