// The emulator's application object: an exception that escapes a handler
// is shown in a message box and the window goes on running.
#pragma once

#include <QApplication>

namespace zeph::host {

class ZephApplication : public QApplication {
    Q_OBJECT
  public:
    ZephApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an error without a nested event loop, so it is safe inside the
// instrument's loops.
void ShowException(const QString& message);

} // namespace zeph::host
