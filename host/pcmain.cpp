// The emulator's entry point: one window, run until it is closed.
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <exception>

#include "host/application.h"
#include "host/form1.h"
#include "host/options.h"

int main(int argc, char** argv) {
    // The usage needs no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(qPrintable(zeph::host::UsageText()), stdout);
            return 0;
        }
    }
    zeph::host::ZephApplication app(argc, argv);
    try {
        QStringList arguments = app.arguments();
        arguments.removeFirst();
        const zeph::host::ParsedOptions parsed = zeph::host::ParseOptions(arguments);
        if (!parsed.error.isEmpty()) {
            std::fprintf(stderr, "zeph: %s\n%s", qPrintable(parsed.error),
                         qPrintable(zeph::host::UsageText()));
            return 2;
        }
        zeph::host::TForm1 Form1(parsed.options);
        Form1.show();
        if (parsed.options.powerOn) {
            QTimer::singleShot(0, &Form1, [&Form1] { Form1.Button1Click(); });
        }
        app.exec();
    } catch (const std::exception& e) {
        // Outside every event loop here, so a modal box is safe.
        QMessageBox::critical(nullptr, QStringLiteral("Lumorial ZEPH"), QString::fromLocal8Bit(e.what()));
    }
    return 0;
}
