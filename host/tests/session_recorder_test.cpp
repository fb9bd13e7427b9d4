// The window on Qt's offscreen platform records a session as a bench script
// (keys, sliders, frames from a pseudo-terminal standing in for the sensors,
// an in-flight calibration started through the menus), with marked screens;
// zeph-bench then runs the script and finds every mark as it was.
#include <QtTest>
#include <QtWidgets>

#include <fcntl.h>
#include <functional>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "core/state.h"
#include "host/form1.h"
#include "host/health_button.h"
#include "host/monitor/link_monitor.h"
#include "host/tests/form_controls.h"
#include "host/tests/pseudo_terminal.h"
#include "link/framing.h"
#include "menus/main_display_page.h"
#include "menus/pages.h"
#include "monitor/trace_file.h"
#include "unit/run_loop.h"

using namespace zeph;
using namespace zeph::host;

namespace {

// The sensors' end of the line.
struct PseudoTerminal : zeph::host::test::PseudoTerminalPair {
    QByteArray heard; // what the display sent

    void Send(const QByteArray& bytes) {
        QVERIFY(::write(master, bytes.data(), bytes.size()) == bytes.size());
    }
    void Listen() {
        char buf[256];
        for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
            heard.append(buf, n);
    }
};

// Steps run one after another from the window's event processing, each once
// its condition holds. Two polls never fall in the same pass when the frames
// are unpaced, so a step whose condition is "one poll later" sees a frame
// presented since.
class Steps {
  public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit Steps(std::vector<Step> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(2);
    }
    std::size_t Done() const { return next_; }
    bool AllDone() const { return next_ == steps_.size(); }

  private:
    void Poll() {
        if (AllDone()) return;
        Step& s = steps_[next_];
        if (!s.ready()) return;
        ++next_;
        s.act();
    }
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QTimer timer_;
};

bool Always() {
    return true;
}

// A key is pressed once the one before has been taken by a page.
Steps::Step Key(TForm1& form, void (TForm1::*click)()) {
    return {[] { return PendingEvent == EvNone; }, [&form, click] { (form.*click)(); }};
}

Steps::Step Mark(TForm1& form) {
    return {Always, [&form] { QTest::keyClick(&form, Qt::Key_M, Qt::ControlModifier); }};
}

QByteArray Hex(const char* text) {
    return QByteArray::fromHex(text);
}

struct BenchRun {
    int status = -1;
    QString err;
};

BenchRun RunBench(const QString& script) {
    QProcess bench;
    bench.start(QStringLiteral(ZEPH_BENCH_PROGRAM), {script});
    if (!bench.waitForFinished(120000)) return {};
    return {bench.exitCode(), QString::fromUtf8(bench.readAllStandardError())};
}

} // namespace

class SessionRecorderTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ResetAllState(); }
    void recordedSessionReplaysWithEveryMark_data();
    void recordedSessionReplaysWithEveryMark();
    void recordingStartsOnlyWhileOff();
    void recordScriptSaysWhyItIsGreyedAndOffersOffAndRecord();
    void recordingsLeaveTheHealthLineWhole();
    void scriptThatCannotBeWrittenIsRefused();
    void traceHoldsBothDirectionsFromConnect();
    void traceThatCannotBeWrittenIsRefused();
};

void SessionRecorderTest::recordedSessionReplaysWithEveryMark_data() {
    QTest::addColumn<int>("frameMs");
    QTest::newRow("unpaced") << 0;
    // Frames on deadlines: several polls may fall in one pass, which only
    // changes the pictures marked, not whether they match.
    QTest::newRow("paced") << 4;
}

void SessionRecorderTest::recordedSessionReplaysWithEveryMark() {
    QFETCH(int, frameMs);
    QTemporaryDir folder;
    PseudoTerminal sensors;
    QVERIFY(sensors.Open());
    HostOptions pace;
    pace.frameMs = frameMs;
    TForm1 form(pace);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Controls(form).TrackBar3->setValue(10); // before the recording: the script starts with it
    const QString script = folder.filePath(QStringLiteral("session.zb"));
    QString error;
    QVERIFY2(form.StartScriptRecording(script, &error), qPrintable(error));
    QVERIFY(Controls(form).RecordStatus->isVisibleTo(&form));

    auto inMainDisplay = [] { return PowerOnDepth > 0 && CurrentPage == MainDisplayPage; };
    Steps steps({
        {inMainDisplay, [&] { Controls(form).TrackBar2->setValue(8); }},
        {[] { return Pitch == 8; }, [] {}},
        Mark(form), // 1: the horizon, pitched and banked by the sliders
        {Always,
         [&] {
             Controls(form).PortBox->setEditText(sensors.slaveName);
             form.Button3Click();
         }},
        // A heading of 300, the frame split over two writes, and a spoilt one.
        {[&] { return form.PortConnected(); }, [&] { sensors.Send(Hex("8201FFE5")); }},
        {Always, [&] { sensors.Send(Hex("8282E504322C01")); }},
        {Always, [&] { sensors.Send(Hex("015A83")); }},
        {[] { return Heading == 300; }, [&] { form.Image6Click(); }}, // F2: the next display
        {[] { return PendingEvent == EvNone; }, [] {}},
        Mark(form), // 2
        // The main menu, COMPASS SETUP, START CAL.
        Key(form, &TForm1::Image5Click),
        Key(form, &TForm1::Button5Click),
        Key(form, &TForm1::Button5Click),
        Key(form, &TForm1::Button5Click),
        Key(form, &TForm1::Image5Click),
        Key(form, &TForm1::Button5Click),
        Key(form, &TForm1::Button5Click),
        Key(form, &TForm1::Button5Click),
        Key(form, &TForm1::Button5Click),
        Key(form, &TForm1::Button5Click),
        Key(form, &TForm1::Button5Click),
        {[] { return PendingEvent == EvNone && CurrentPage == CompassSetupPage && Cursor == 6; }, [] {}},
        Mark(form), // 3: START CAL
        Key(form, &TForm1::Image5Click),
        // The compass sensor hears the command (after the resends of a tick
        // or two, as may be) and acknowledges it.
        {[&] {
             sensors.Listen();
             return sensors.heard.contains(Hex("E582E402343245"
                                               "83"));
         },
         [&] { sensors.Send(Hex("82E5010A4B83")); }},
        {[] { return CurrentPage == MainDisplayPage && CompassCalibrating == 1; }, [] {}},
        Mark(form), // 4: the main display with its calibration box
        {Always, [&] { Controls(form).CheckBox3->setChecked(true); }},
        {Always, [&] { form.Button4Click(); }},
        {Always, [&] { form.Button2Click(); }},
    });
    QTimer::singleShot(60000, [] { RequestClose(); }); // a safety net, not a timing check
    form.Button1Click();
    QVERIFY2(steps.AllDone(), qPrintable(QStringLiteral("stopped at step %1").arg(steps.Done())));
    QCOMPARE(CloseRequested, u8(0));
    // A tick and a slider while off, then a mark of the last picture.
    QTRY_VERIFY_WITH_TIMEOUT(SecondTicks != 0, 10000);
    Controls(form).TrackBar1->setValue(90);
    form.MarkScreen();
    form.StopScriptRecording();
    QVERIFY(!Controls(form).RecordStatus->isVisibleTo(&form));

    QFile text(script);
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QString recorded = QString::fromUtf8(text.readAll());
    QVERIFY(recorded.startsWith("# "));
    QVERIFY2(recorded.contains("\nslider roll 10\non\n"), qPrintable(recorded.left(400)));
    QCOMPARE(recorded.count(QStringLiteral("\nexpect lcd session-")), 5);
    for (const char* line : {"\nslider pitch 8\n", "\nconnect\n", "\nrx ", "\nf2\n", "\ndisconnect\n",
                             "\nkeyfast on\n", "\noff\n", "\ntick", "\nwait ", "\nslider heading 90\n"})
        QVERIFY2(recorded.contains(QLatin1String(line)), line);

    const BenchRun run = RunBench(script);
    QVERIFY2(run.status == 0, qPrintable(run.err));

    // A golden changed by hand is found out: the marks really compare.
    QFile golden(folder.filePath(QStringLiteral("session-3.lcd")));
    QVERIFY(golden.open(QIODevice::ReadWrite));
    QByteArray picture = golden.readAll();
    const qsizetype at = picture.indexOf('.');
    picture[at] = '#';
    golden.seek(0);
    golden.write(picture);
    golden.close();
    const BenchRun changed = RunBench(script);
    QCOMPARE(changed.status, 1);
    QVERIFY2(changed.err.contains("expect lcd session-3.lcd"), qPrintable(changed.err));
}

void SessionRecorderTest::recordingStartsOnlyWhileOff() {
    QTemporaryDir folder;
    HostOptions unpaced;
    unpaced.frameMs = 0;
    TForm1 form(unpaced);
    QString error;
    bool started = true;
    // OFF in the splash does nothing: wait for the main display.
    Steps steps({{[] { return PowerOnDepth > 0 && CurrentPage == MainDisplayPage; },
                  [&] {
                      started = form.StartScriptRecording(folder.filePath("late.zb"), &error);
                      form.Button2Click();
                  }}});
    QTimer::singleShot(60000, [] { RequestClose(); });
    form.Button1Click();
    QVERIFY(steps.AllDone());
    QCOMPARE(CloseRequested, u8(0));
    QVERIFY(!started);
    QVERIFY2(error.contains("off"), qPrintable(error));
    QVERIFY(!form.RecordingScript());
    QVERIFY(!QFile::exists(folder.filePath("late.zb")));
}

QAction* ActionNamed(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

void SessionRecorderTest::recordScriptSaysWhyItIsGreyedAndOffersOffAndRecord() {
    QTemporaryDir folder;
    HostOptions unpaced;
    unpaced.frameMs = 0;
    TForm1 form(unpaced);
    bool greyedWithReason = false;
    bool offered = false;
    Steps steps({{[] { return PowerOnDepth > 0 && CurrentPage == MainDisplayPage; },
                  [&] {
                      QMenu* menu = form.FaceMenu();
                      const QAction* record = ActionNamed(menu, QStringLiteral("Record Script..."));
                      greyedWithReason = record != nullptr && !record->isEnabled() &&
                                         record->toolTip().contains("off") &&
                                         !record->statusTip().isEmpty() && menu->toolTipsVisible();
                      QAction* offAndRecord =
                          ActionNamed(menu, QStringLiteral("Switch Off and Record Script..."));
                      offered = offAndRecord != nullptr && offAndRecord->isEnabled();
                      if (offAndRecord != nullptr) offAndRecord->trigger();
                      menu->deleteLater();
                  }}});
    QTimer::singleShot(60000, [] { RequestClose(); });
    form.Button1Click();
    QVERIFY(steps.AllDone());
    QCOMPARE(CloseRequested, u8(0));
    QVERIFY(greyedWithReason);
    QVERIFY(offered);
    // The one step switched the instrument off and asks where to record.
    QCOMPARE(PowerOnDepth, u8(0));
    QFileDialog* dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = form.findChild<QFileDialog*>()) != nullptr && dialog->isVisible(),
                             10000);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Record Script"));
    const QString path = folder.filePath(QStringLiteral("from-off.zb"));
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept(); // public there
    QTRY_VERIFY_WITH_TIMEOUT(form.RecordingScript(), 10000);
    // Off now, a menu offers the plain entry again.
    QMenu* menu = form.FaceMenu();
    QVERIFY(ActionNamed(menu, QStringLiteral("Switch Off and Record Script...")) == nullptr);
    delete menu;
    form.StopScriptRecording();
    QVERIFY(QFile::exists(path));
}

void SessionRecorderTest::recordingsLeaveTheHealthLineWhole() {
    QTemporaryDir folder;
    PseudoTerminal sensors;
    QVERIFY(sensors.Open());
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Controls(form).PortBox->setEditText(sensors.slaveName);
    form.Button3Click();
    QVERIFY(form.PortConnected());
    QString error;
    QVERIFY2(
        form.StartScriptRecording(folder.filePath(QStringLiteral("a-session-with-a-long-name.zb")), &error),
        qPrintable(error));
    QVERIFY2(
        form.StartTraceRecording(folder.filePath(QStringLiteral("a-trace-with-a-long-name.trace")), &error),
        qPrintable(error));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Both recordings are marked, and named in the mark's tooltip.
    QVERIFY(Controls(form).RecordStatus->isVisible());
    QVERIFY(Controls(form).RecordStatus->toolTip().contains("a-session-with-a-long-name.zb"));
    QVERIFY(Controls(form).RecordStatus->toolTip().contains("a-trace-with-a-long-name.trace"));
    // The health line of both sensors at their full rate, with bad frames.
    auto* health = qobject_cast<HealthButton*>(Controls(form).LinkHealth);
    QVERIFY(health != nullptr);
    const QString line = QStringLiteral("attitude 10/s 0.1 s · compass 10/s 0.0 s · 123 bad");
    health->setText(line);
    QCOMPARE(health->ShownText(), line);
    form.StopScriptRecording();
    form.StopTraceRecording();
    form.Button4Click();
}

void SessionRecorderTest::scriptThatCannotBeWrittenIsRefused() {
    QTemporaryDir folder;
    TForm1 form;
    QString error;
    QVERIFY(!form.StartScriptRecording(folder.filePath("no/such/folder/s.zb"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!form.RecordingScript());
    QVERIFY(!Controls(form).MarkScreenAction->isEnabled());
}

void SessionRecorderTest::traceHoldsBothDirectionsFromConnect() {
    QTemporaryDir folder;
    PseudoTerminal sensors;
    QVERIFY(sensors.Open());
    TForm1 form;
    const QString path = folder.filePath(QStringLiteral("line.trace"));
    QString error;
    QVERIFY2(form.StartTraceRecording(path, &error), qPrintable(error));
    QVERIFY(Controls(form).RecordStatus->isVisibleTo(&form));
    QVERIFY(Controls(form).RecordStatus->toolTip().contains("line.trace"));
    // The link monitor's window starts and stops the same recording.
    form.ShowLinkMonitor();
    MonitorWindow* monitorWindow = Controls(form).Monitor1->Window();
    QVERIFY(monitorWindow != nullptr);
    QCOMPARE(monitorWindow->RecordTraceButton->text(), QStringLiteral("Stop &Recording Trace"));
    Controls(form).PortBox->setEditText(sensors.slaveName);
    form.Button3Click();
    QVERIFY(form.PortConnected());
    // A heading of 300 to the display.
    sensors.Send(Hex("82E504322C01015A83"));
    QTRY_COMPARE_WITH_TIMEOUT(Heading, i32(300), 10000);
    // The display sends the start of the in-flight calibration.
    TxAddress = CompassAddress;
    TxLength = 2;
    TxBody[0] = 0x34;
    TxBody[1] = 0x32;
    SendPacket();
    QTRY_VERIFY_WITH_TIMEOUT((sensors.Listen(), sensors.heard.size() == 8), 10000);
    form.Button4Click();
    monitorWindow->RecordTraceButton->click();
    QVERIFY(!form.RecordingTrace());
    QCOMPARE(monitorWindow->RecordTraceButton->text(), QStringLiteral("&Record Trace..."));
    QVERIFY(!Controls(form).RecordStatus->isVisibleTo(&form));

    monitor::TraceFileLines lines;
    std::string reason;
    std::string warning;
    QVERIFY2(monitor::ReadTraceFile(path.toStdString(), "line.trace", lines, warning, reason),
             reason.c_str());
    QCOMPARE(warning, std::string());
    QCOMPARE(lines.Size(), std::size_t(3));
    const monitor::Bytes heading{0x82, 0xE5, 0x04, 0x32, 0x2C, 0x01, 0x01, 0x5A, 0x83};
    const monitor::Bytes claim{0xE5};
    const monitor::Bytes command{0x82, 0xE4, 0x02, 0x34, 0x32, 0x45, 0x83};
    QVERIFY(lines[0].direction == monitor::Direction::Rx);
    QVERIFY(monitor::Bytes(lines[0].bytes.begin(), lines[0].bytes.end()) == heading);
    QVERIFY(lines[1].direction == monitor::Direction::Tx);
    QVERIFY(monitor::Bytes(lines[1].bytes.begin(), lines[1].bytes.end()) == claim);
    QVERIFY(monitor::Bytes(lines[2].bytes.begin(), lines[2].bytes.end()) == command);
    QVERIFY(lines[0].time <= lines[1].time);
    QFile text(path);
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QString all = QString::fromUtf8(text.readAll());
    QVERIFY(all.contains("milliseconds from the window's Connect"));
    QVERIFY(all.contains("# connect at 0."));
    QVERIFY(all.contains("# disconnect at "));

    // The bench plays the window's trace back from its first record, which
    // came some time after the Connect: the heading arrives at once.
    QFile script(folder.filePath(QStringLiteral("replay.zb")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("line instant\nconnect\nreplay line.trace\nexpect Heading 300\n");
    script.close();
    const BenchRun run = RunBench(script.fileName());
    QVERIFY2(run.status == 0, qPrintable(run.err));
}

void SessionRecorderTest::traceThatCannotBeWrittenIsRefused() {
    QTemporaryDir folder;
    TForm1 form;
    QString error;
    QVERIFY(!form.StartTraceRecording(folder.filePath("no/such/folder/line.trace"), &error));
    QVERIFY2(error.contains("line.trace"), qPrintable(error));
    QVERIFY(!form.RecordingTrace());
    QVERIFY(!Controls(form).RecordStatus->isVisibleTo(&form));
}

QTEST_MAIN(SessionRecorderTest)
#include "session_recorder_test.moc"
