// The link monitor in the window, on the offscreen platform: rows for bytes
// received and sent through a pseudo-terminal, Ctrl+L and the status bar
// opening the monitor's window, the health line in the status bar, and the
// monitor's send field writing to the window's port.
#include <QtTest>
#include <QtWidgets>

#include <unistd.h>

#include "core/state.h"
#include "host/form1.h"
#include "host/health_button.h"
#include "host/monitor/link_monitor.h"
#include "host/monitor/monitor_model.h"
#include "host/monitor/monitor_send_bar.h"
#include "host/monitor/monitor_window.h"
#include "host/tests/form_controls.h"
#include "host/tests/pseudo_terminal.h"
#include "link/commands.h"
#include "link/tests/test_frames.h"
#include "unit/run_loop.h"

using namespace zeph;
using namespace zeph::host;
using zeph::test::Frame;
using zeph::test::Join;

namespace {

const std::vector<u8> HeadingFrame = Frame(DisplayAddress, {MsgCompassHeading, 0x2C, 0x01, 2});

std::vector<u8> Spoilt(std::vector<u8> frame) {
    frame[frame.size() - 2] ^= 0xFF;
    return frame;
}

struct PseudoTerminal : zeph::host::test::PseudoTerminalPair {
    void Write(const std::vector<u8>& bytes) const {
        QCOMPARE(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void Drain() const {
        char buf[256];
        while (::read(master, buf, sizeof buf) > 0) {
        }
    }
};

bool Connect(TForm1& form, const QString& port) {
    Controls(form).PortBox->setEditText(port);
    QTest::mouseClick(Controls(form).Button3, Qt::LeftButton);
    return form.PortConnected();
}

int RowWith(const MonitorModel& model, int column, const QString& text) {
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.Text(row, column) == text) return row;
    return -1;
}

} // namespace

class LinkMonitorTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ResetAllState(); }

    void rowsAppearForBytesReceivedAndSent();
    void ctrlLAndTheStatusBarOpenTheMonitor();
    void healthLineInTheStatusBar();
    void aLongHealthLineShowsItsWarningWhole();
    void theHealthAndTheLoadShowWholeAtTheWindowsSize();
    void aLineTypedInTheSendFieldReachesThePortByteForByte();
};

void LinkMonitorTest::rowsAppearForBytesReceivedAndSent() {
    PseudoTerminal pty;
    QVERIFY(pty.Open());
    TForm1 form;
    QVERIFY(Connect(form, pty.slaveName));
    MonitorModel& model = *Controls(form).Monitor1->Model();
    pty.Write(Join({HeadingFrame, Spoilt(HeadingFrame)}));
    SendCommand(12, 0x2C, 0x01);
    // The timer moves the rows in while no frames are drawn.
    QTRY_VERIFY_WITH_TIMEOUT(model.rowCount() >= 4, 15000);
    pty.Drain();

    const int command = RowWith(model, MonitorModel::Kind, "command 12 bump factor");
    QVERIFY(command >= 0);
    QCOMPARE(model.Text(command, MonitorModel::Direction), QString("tx"));
    QCOMPARE(model.Text(command, MonitorModel::Meaning), QString("bump factor 300 (HIGH)"));
    QCOMPARE(model.Text(command, MonitorModel::Route), QString("display → attitude sensor"));
    QCOMPARE(model.Text(command, MonitorModel::Bytes), QString("82 E6 04 35 09 2C 01 56 83"));

    const int good = RowWith(model, MonitorModel::Meaning, "heading 300°, tilt mode 3D A");
    QVERIFY(good >= 0);
    QCOMPARE(model.Text(good, MonitorModel::Verdict), QString("ok"));
    QVERIFY(!model.data(model.index(good, 0), Qt::BackgroundRole).isValid());

    const int bad = RowWith(model, MonitorModel::Verdict, "bad checksum");
    QVERIFY(bad >= 0);
    QCOMPARE(model.Text(bad, MonitorModel::Direction), QString("rx"));
    QVERIFY(model.data(model.index(bad, 0), Qt::BackgroundRole).isValid());
    // Times count from Connect; the clock column is the time of day.
    QVERIFY(model.Text(bad, MonitorModel::Time)
                .contains(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$")));
}

void LinkMonitorTest::ctrlLAndTheStatusBarOpenTheMonitor() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(Controls(form).Monitor1->Window() == nullptr);
    QTest::keyClick(&form, Qt::Key_L, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(Controls(form).Monitor1->Window() != nullptr &&
                                 Controls(form).Monitor1->Window()->isVisible(),
                             15000);
    // The main window keeps its fixed size; the monitor is a window of its own.
    QVERIFY(Controls(form).Monitor1->Window()->isWindow());
    QCOMPARE(form.size(), QSize(621, 404));
    Controls(form).Monitor1->Window()->close();
    QTest::mouseClick(Controls(form).LinkHealth, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Controls(form).Monitor1->Window()->isVisible(), 15000);
}

void LinkMonitorTest::healthLineInTheStatusBar() {
    PseudoTerminal pty;
    QVERIFY(pty.Open());
    TForm1 form;
    QCOMPARE(Controls(form).LinkHealth->text(), QString("Link Monitor")); // the port field says it is closed
    QVERIFY(Connect(form, pty.slaveName));
    // Only the attitude sensor talks.
    const std::vector<u8> attitude = Frame(DisplayAddress, {MsgAttitude, 0, 0, 0, 0, 0, 0});
    QTimer feed;
    connect(&feed, &QTimer::timeout, this, [&] { pty.Write(attitude); });
    feed.start(50);
    QTRY_VERIFY_WITH_TIMEOUT(Controls(form).LinkHealth->text().contains("no data from the compass sensor"),
                             15000);
    QTRY_VERIFY_WITH_TIMEOUT(
        Controls(form).LinkHealth->text().contains(QRegularExpression("attitude \\d+/s")), 15000);
    // Twenty frames of 12 bytes a second: 2400 of the 19200 bits, at least
    // while the feed keeps its pace.
    QVERIFY2(Controls(form).LinkHealth->text().contains(QRegularExpression(" · line \\d+ % / 0 %$")),
             qPrintable(Controls(form).LinkHealth->text()));
    // The compass comes back.
    connect(&feed, &QTimer::timeout, this, [&] { pty.Write(HeadingFrame); });
    QTRY_VERIFY_WITH_TIMEOUT(!Controls(form).LinkHealth->text().contains("no data from the compass sensor"),
                             15000);
    QTest::mouseClick(Controls(form).Button4, Qt::LeftButton);
    QCOMPARE(Controls(form).LinkHealth->text(), QString("Link Monitor"));
    QVERIFY(Controls(form).PortStatus->text().contains("closed"));
}

void LinkMonitorTest::aLongHealthLineShowsItsWarningWhole() {
    // The window has its fixed size: a line that does not fit loses its
    // end, never the warning at its start.
    PseudoTerminal pty;
    QVERIFY(pty.Open());
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(Connect(form, pty.slaveName));
    auto* health = qobject_cast<HealthButton*>(Controls(form).LinkHealth);
    QVERIFY(health != nullptr);
    // Nothing comes on the line.
    QTRY_VERIFY_WITH_TIMEOUT(Controls(form).LinkHealth->text().startsWith("no data from either sensor for "),
                             15000);
    QVERIFY2(health->ShownText().startsWith("no data from either sensor"), qPrintable(health->ShownText()));
    const QString line =
        QStringLiteral("no data from the compass sensor for 3 s · attitude 10/s 0.0 s · ").repeated(3) +
        QStringLiteral("12345 bad");
    Controls(form).LinkHealth->setText(line);
    const QString shown = health->ShownText();
    QVERIFY2(shown.endsWith(QChar(0x2026)) && line.startsWith(shown.chopped(1)), qPrintable(shown));
    QVERIFY2(health->fontMetrics().horizontalAdvance(shown) < health->width(), qPrintable(shown));
    // What fits is shown as it is.
    Controls(form).LinkHealth->setText(QStringLiteral("7 bad"));
    QCOMPARE(health->ShownText(), QString("7 bad"));
}

void LinkMonitorTest::theHealthAndTheLoadShowWholeAtTheWindowsSize() {
    // Both sensors talking: the status bar shows the rates, the bad count
    // and the line's load uncut; its tooltip has the whole line with ages.
    PseudoTerminal pty;
    QVERIFY(pty.Open());
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(Connect(form, pty.slaveName));
    auto* health = qobject_cast<HealthButton*>(Controls(form).LinkHealth);
    QVERIFY(health != nullptr);
    const std::vector<u8> attitude = Frame(DisplayAddress, {MsgAttitude, 0, 0, 0, 0, 0, 0});
    QTimer feed;
    connect(&feed, &QTimer::timeout, this, [&] { pty.Write(Join({attitude, HeadingFrame})); });
    feed.start(50);
    const QRegularExpression brief("^attitude \\d+/s · compass \\d+/s · \\d+ bad · line \\d+ % / \\d+ %$");
    QTRY_VERIFY2_WITH_TIMEOUT(brief.match(health->text()).hasMatch(), qPrintable(health->text()), 15000);
    QCOMPARE(health->ShownText(), health->text());
    const QRegularExpression whole(
        "attitude \\d+/s \\d+\\.\\d s · compass \\d+/s \\d+\\.\\d s · \\d+ bad · line \\d+ % / \\d+ %");
    QVERIFY2(whole.match(health->toolTip()).hasMatch(), qPrintable(health->toolTip()));
    QVERIFY2(health->toolTip().contains("Ctrl+L"), qPrintable(health->toolTip()));
    // The widest such line a live session gives is shown whole as well.
    const QString widest = QStringLiteral("attitude 100/s · compass 100/s · 9999 bad · line 94 % / 1 % · full");
    health->setText(widest);
    QCOMPARE(health->ShownText(), widest);
    feed.stop();
}

void LinkMonitorTest::aLineTypedInTheSendFieldReachesThePortByteForByte() {
    zeph::host::test::PseudoTerminalPair pty;
    QVERIFY(pty.Open());
    TForm1 form;
    form.ShowLinkMonitor();
    MonitorWindow& window = *Controls(form).Monitor1->Window();
    MonitorSendBar& send = *window.SendBar;
    QVERIFY(send.isVisible());

    // Closed: nothing goes, the line stays to be sent later.
    QTest::keyClicks(send.SendEdit, "frame E5 0A");
    QTest::keyClick(send.SendEdit, Qt::Key_Return);
    QCOMPARE(send.Status->text(), QString("The port is closed: nothing sent"));
    QCOMPARE(send.SendEdit->text(), QString("frame E5 0A"));

    Controls(form).PortBox->setEditText(pty.slaveName);
    QTest::mouseClick(Controls(form).Button3, Qt::LeftButton);
    QVERIFY(form.PortConnected());
    QTest::keyClick(send.SendEdit, Qt::Key_Return);
    QCOMPARE(send.SendEdit->text(), QString());
    send.SendEdit->setText("badframe e6 35 0c");
    QVERIFY(send.SendLine());
    // A bad line is kept and said.
    send.SendEdit->setText("frame E5 0G");
    QVERIFY(!send.SendLine());
    QCOMPARE(send.Status->text(), QString("frame: '0G' is not hex bytes (two hex digits each)"));

    const QByteArray expected("\x82\xE5\x01\x0A\x4B\x83\x82\xE6\x02\x35\x0C\x87\x83", 13);
    QByteArray got;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            char buffer[64];
            for (ssize_t n; (n = ::read(pty.master, buffer, sizeof buffer)) > 0;)
                got.append(buffer, n);
            return got.size() >= expected.size();
        }(),
        15000);
    QCOMPARE(got.toHex(' '), expected.toHex(' '));

    // What was sent shows in the table as tx.
    MonitorModel& model = *Controls(form).Monitor1->Model();
    QTRY_VERIFY_WITH_TIMEOUT(model.rowCount() >= 2, 15000);
    QCOMPARE(model.Text(0, MonitorModel::Direction), QString("tx"));
    QCOMPARE(model.Text(0, MonitorModel::Bytes), QString("82 E5 01 0A 4B 83"));
    QCOMPARE(model.Text(1, MonitorModel::Verdict), QString("bad checksum"));

    // Up and Down go through the lines sent, back to the line being typed.
    send.SendEdit->setText("82");
    QTest::keyClick(send.SendEdit, Qt::Key_Up);
    QCOMPARE(send.SendEdit->text(), QString("badframe e6 35 0c"));
    QTest::keyClick(send.SendEdit, Qt::Key_Up);
    QCOMPARE(send.SendEdit->text(), QString("frame E5 0A"));
    QTest::keyClick(send.SendEdit, Qt::Key_Up);
    QCOMPARE(send.SendEdit->text(), QString("frame E5 0A"));
    QTest::keyClick(send.SendEdit, Qt::Key_Down);
    QTest::keyClick(send.SendEdit, Qt::Key_Down);
    QCOMPARE(send.SendEdit->text(), QString("82"));
}

QTEST_MAIN(LinkMonitorTest)
#include "link_monitor_test.moc"
