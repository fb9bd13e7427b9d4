/*
 * Queues Qt's messages while the application object is built, hands a fatal one to the callback,
 * and prints the queue once the earlier handler is back.
 */
#include "host/start_guard.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>

namespace zeph::host {
namespace {

// Qt's message handler is a plain function without user data, so this state is shared: one guard
// at a time.
void (*Failed)() = nullptr;
QtMessageHandler Previous = nullptr;
QStringList Held;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) Failed(); // does not return
    Held.append(qFormatLogMessage(type, context, text));
}

} // namespace

StartGuard::StartGuard(void (*failed)()) {
    Failed = failed;
    Previous = qInstallMessageHandler(HoldMessage);
}

StartGuard::~StartGuard() {
    qInstallMessageHandler(Previous);
    for (const QString& line : Held)
        std::fprintf(stderr, "%s\n", qPrintable(line));
    Held.clear();
}

} // namespace zeph::host
