/*
 * Turns exceptions thrown while Qt delivers an event into an error box, so the event loop carries
 * on.
 */
#include "host/application.h"

#include <QMessageBox>
#include <exception>

#include "cli/version.h"

namespace zeph::host {

ZephApplication::ZephApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("zeph"));
    setApplicationDisplayName(QStringLiteral("Lumorial ZEPH"));
    setApplicationVersion(QString::fromLatin1(cli::Version));
    // The installed zeph.desktop: a desktop finds the window's menu entry and icon by it.
    setDesktopFileName(QStringLiteral("zeph"));
}

bool ZephApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
    // The receiver did not finish, so the event is reported as not handled.
    return false;
}

void ShowException(const QString& message) {
    auto* box =
        new QMessageBox(QMessageBox::Critical, QStringLiteral("Lumorial ZEPH"), message, QMessageBox::Ok);
    // The box has no parent and show() returns at once, so closing it must also free it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

} // namespace zeph::host
