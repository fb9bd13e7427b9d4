// Measures the emulator window the way a user meets it, for the speed
// figures in the docs; not a test. Run under Xvfb (or any display).
//
//   zeph-window-probe first-paint          the window's first paint
//   zeph-window-probe first-paint-minimal  the same for an empty Qt window
//   zeph-window-probe load SECONDS [--connect] [--port NAME] [--frame-ms N] [--monitor]
//                          [--statistics] [--plot]
//
// first-paint prints the wall-clock time (CLOCK_REALTIME, nanoseconds) at
// which the window's first paint has been done, for the caller to take its
// own start time off. load powers the instrument on (and connects the port),
// lets the splash pass, then over SECONDS prints the frames per second and
// the process's CPU time as a share of one core; --statistics and --plot
// show them in the link monitor's window.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>

#include "core/host.h"
#include "host/application.h"
#include "host/font_preload.h"
#include "host/form1.h"
#include "host/monitor/monitor_window.h"
#include "host/options.h"
#include "unit/run_loop.h"

namespace {

long long RealtimeNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Prints the time once the watched window has painted, then quits.
class FirstPaint : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            // After this paint event has been handled.
            QTimer::singleShot(0, [] {
                std::printf("%lld\n", RealtimeNs());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool done_ = false;
};

// Counts the frames the instrument presents, passing them on to the window.
const zeph::HostInterface* WindowHost = nullptr;
zeph::HostInterface Counting;
long long Frames = 0;

int Load(zeph::host::TForm1& form, double seconds, bool connect) {
    WindowHost = zeph::Host;
    Counting = *WindowHost;
    Counting.PresentFrame = [] {
        ++Frames;
        WindowHost->PresentFrame();
    };
    zeph::InstallHost(&Counting);
    if (connect) form.Button3Click();
    double cpu0 = 0;
    long long frames0 = 0;
    QElapsedTimer wall;
    // Past the splash (80 frames), then the measured stretch.
    QTimer::singleShot(4000, [&] {
        cpu0 = CpuSeconds();
        frames0 = Frames;
        wall.start();
    });
    QTimer::singleShot(4000 + static_cast<int>(seconds * 1000), [&] {
        const double w = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        std::printf("frames per second %.2f, CPU %.2f %% of one core over %.1f s\n",
                    static_cast<double>(Frames - frames0) / w, 100.0 * (CpuSeconds() - cpu0) / w, w);
        std::fflush(stdout);
        std::_Exit(0); // the run loop is on the stack: end here
    });
    QTimer::singleShot(0, &form, [&form] { form.Button1Click(); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zeph-window-probe first-paint|first-paint-minimal|load SECONDS ...\n");
        return 2;
    }
    const char* mode = argv[1];
    if (std::strcmp(mode, "first-paint-minimal") == 0) {
        QApplication app(argc, argv);
        QWidget window;
        window.resize(621, 404);
        FirstPaint probe;
        window.installEventFilter(&probe);
        window.show();
        return QApplication::exec();
    }
    // As zeph starts.
    const zeph::host::FontPreload fonts;
    zeph::host::ZephApplication app(argc, argv);
    zeph::host::HostOptions options;
    bool connect = false;
    bool statistics = false;
    bool plot = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--connect") == 0) connect = true;
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc)
            options.port = QString::fromLocal8Bit(argv[++i]);
        if (std::strcmp(argv[i], "--frame-ms") == 0 && i + 1 < argc) options.frameMs = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--monitor") == 0) options.monitor = true;
        if (std::strcmp(argv[i], "--statistics") == 0) statistics = true;
        if (std::strcmp(argv[i], "--plot") == 0) plot = true;
    }
    zeph::host::TForm1 form(options);
    if (std::strcmp(mode, "first-paint") == 0) {
        FirstPaint probe;
        form.installEventFilter(&probe);
        form.show();
        return QApplication::exec();
    }
    if (std::strcmp(mode, "load") == 0 && argc >= 3) {
        form.show();
        if (options.monitor) form.ShowLinkMonitor();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* monitor = qobject_cast<zeph::host::MonitorWindow*>(w);
            if (monitor == nullptr) continue;
            monitor->StatisticsButton->setChecked(statistics);
            monitor->PlotButton->setChecked(plot);
        }
        return Load(form, std::atof(argv[2]), connect);
    }
    std::fprintf(stderr, "zeph-window-probe: unknown mode %s\n", mode);
    return 2;
}
