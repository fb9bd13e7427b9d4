// The emulator's entry point: one window, run until it is closed.
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

#include "cli/options.h"
#include "cli/whole_file.h"
#include "host/application.h"
#include "host/font_preload.h"
#include "host/form1.h"
#include "host/options.h"
#include "host/sensor_demo.h"
#include "host/start_guard.h"

namespace {

// The arguments as given, before Qt takes its own out of argv.
QStringList GivenArguments;
// argv as Qt leaves it: it takes its own options (-platform and the like)
// out before it tries to start the platform.
int* QtArgc = nullptr;
char** QtArgv = nullptr;

// The platform asked for: -platform NAME, else QT_QPA_PLATFORM; empty for
// Qt's default. source says where it came from.
QByteArray PlatformAsked(QByteArray& source) {
    for (qsizetype i = 0; i + 1 < GivenArguments.size(); ++i) {
        if (GivenArguments[i] == QLatin1String("-platform") ||
            GivenArguments[i] == QLatin1String("--platform")) {
            source = "-platform";
            return GivenArguments[i + 1].toLocal8Bit();
        }
    }
    source = "QT_QPA_PLATFORM";
    return qgetenv("QT_QPA_PLATFORM");
}

int ReportBadOptions(const zeph::host::ParsedOptions& parsed) {
    std::fprintf(stderr, "zeph: %s\nTry 'zeph --help'.\n", qPrintable(parsed.error));
    return 2;
}

// Qt could not start (no display to open, or a platform that cannot
// start): a bad option is still reported as such; otherwise one line on
// what is missing.
[[noreturn]] void CannotStart() {
    QStringList ours;
    for (int i = 1; i < *QtArgc; ++i)
        ours.append(QString::fromLocal8Bit(QtArgv[i]));
    const zeph::host::ParsedOptions parsed = zeph::host::ParseOptions(ours);
    if (!parsed.error.isEmpty()) std::_Exit(ReportBadOptions(parsed));
    QByteArray source;
    const QByteArray platform = PlatformAsked(source);
    std::fprintf(stderr, "zeph: %s\n",
                 qPrintable(zeph::host::NoDisplayText(qgetenv("DISPLAY"), platform, source)));
    std::_Exit(2);
}

} // namespace

int main(int argc, char** argv) {
    zeph::cli::IgnoreFileSizeSignal();
    // The usage and the version need no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(qPrintable(zeph::host::UsageText()), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            zeph::cli::PrintVersion("zeph");
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i)
        GivenArguments.append(QString::fromLocal8Bit(argv[i]));
    QtArgc = &argc;
    QtArgv = argv;
    const zeph::host::FontPreload fonts;
    std::optional<zeph::host::StartGuard> starting(std::in_place, CannotStart);
    zeph::host::ZephApplication app(argc, argv);
    starting.reset();
    try {
        // Qt has taken its own options (-platform and the like) out of these.
        QStringList arguments = app.arguments();
        arguments.removeFirst();
        const zeph::host::ParsedOptions parsed = zeph::host::ParseOptions(arguments);
        if (!parsed.error.isEmpty()) return ReportBadOptions(parsed);
        const QString sensors = parsed.options.demo ? zeph::host::SensorDemo::FindProgram() : QString();
        if (parsed.options.demo && sensors.isEmpty()) {
            std::fprintf(stderr,
                         "zeph: --demo needs zeph-sensors next to zeph or in the build tree's sensors/ "
                         "(./scripts/run.sh builds it)\n");
            return 1;
        }
        zeph::host::TForm1 Form1(parsed.options);
        Form1.show();
        if (parsed.options.monitor) Form1.ShowLinkMonitor();
        if (!parsed.options.open.isEmpty()) Form1.OpenGivenTrace(parsed.options.open);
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
