// The window at start: --connect opens the port at once, and the demo starts
// the real zeph-sensors, connects to it, powers on and shows live data; the
// simulator ends with the demo.
#include <QtTest>
#include <QtWidgets>

#include <functional>
#include <pty.h>
#include <unistd.h>

#include "core/state.h"
#include "host/com_port.h"
#include "host/form1.h"
#include "host/sensor_demo.h"
#include "host/tests/form_controls.h"
#include "host/tests/poller.h"
#include "menus/main_display_page.h"
#include "unit/run_loop.h"

using namespace zeph;
using namespace zeph::host;

class DemoTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ResetAllState(); }
    void connectOptionOpensThePortAtStart();
    void demoShowsTheSensorsLive();
};

void DemoTest::connectOptionOpensThePortAtStart() {
    int master = -1, slave = -1;
    char name[256];
    QCOMPARE(openpty(&master, &slave, name, nullptr, nullptr), 0);
    HostOptions options;
    options.port = QString::fromLocal8Bit(name);
    options.connect = true;
    TForm1 form(options);
    form.show();
    form.StartUp();
    QTRY_VERIFY_WITH_TIMEOUT(Controls(form).ComPort1->Connected(), 15000);
    QCOMPARE(PowerOnDepth, u8(0)); // ON was not asked for
    form.Button4Click();
    close(slave);
    close(master);
}

void DemoTest::demoShowsTheSensorsLive() {
    HostOptions fast;
    fast.frameMs = 1;
    TForm1 form(fast);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    SensorDemo demo(form);
    bool live = false;
    test::Poller poll(
        [&] {
            // Powered on, on the main display, with data from both sensors over the port.
            if (!live && PowerOnDepth > 0 && CurrentPage == MainDisplayPage &&
                Controls(form).ComPort1->Connected() && AttitudeValid == 1 && HeadingFromCompass == 1 &&
                Controls(form).Memo1->toPlainText().contains("Pitch:")) {
                live = true;
                form.Button2Click(); // OFF
            }
        },
        5);
    QTimer::singleShot(60000, [] { RequestClose(); }); // a safety net, not a timing check
    demo.Start(QStringLiteral(ZEPH_SENSORS_PROGRAM));
    QTRY_VERIFY_WITH_TIMEOUT(live, 60000);
    QVERIFY(demo.Output().contains("display connected"));
    QCOMPARE(demo.Stop(), 0);
    QVERIFY(demo.Output().contains("frames sent"));
}

QTEST_MAIN(DemoTest)
#include "demo_test.moc"
