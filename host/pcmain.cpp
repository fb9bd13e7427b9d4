// The emulator's entry point: one window, run until it is closed.
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "host/application.h"
#include "host/form1.h"
#include "host/options.h"
#include "host/sensor_demo.h"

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
        const QString sensors = parsed.options.demo ? zeph::host::SensorDemo::FindProgram() : QString();
        if (parsed.options.demo && sensors.isEmpty()) {
            std::fprintf(stderr,
                         "zeph: --demo needs zeph-sensors next to zeph or in the build tree's sensors/ "
                         "(./scripts/run.sh builds it)\n");
            return 1;
        }
        zeph::host::TForm1 Form1(parsed.options);
        Form1.show();
        // Declared after the window: the simulator ends when the window has closed.
        std::unique_ptr<zeph::host::SensorDemo> demo;
        if (parsed.options.demo) {
            demo = std::make_unique<zeph::host::SensorDemo>(Form1);
            demo->Start(sensors);
        } else {
            Form1.StartUp();
        }
        app.exec();
    } catch (const std::exception& e) {
        // Outside every event loop here, so a modal box is safe.
        QMessageBox::critical(nullptr, QStringLiteral("Lumorial ZEPH"), QString::fromLocal8Bit(e.what()));
    }
    return 0;
}
