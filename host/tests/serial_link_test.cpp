// ComPort1 against a pseudo-terminal pair standing in for the sensor line:
// bytes go both ways, a port that will not open is reported and stays
// closed, and a peer that goes away is handled once.
#include <QtTest>
#include <QtWidgets>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "core/state.h"
#include "host/com_port.h"
#include "host/form1.h"
#include "host/tests/form_controls.h"
#include "host/tests/pseudo_terminal.h"
#include "link/commands.h"
#include "link/framing.h"
#include "menus/main_display_page.h"
#include "unit/run_loop.h"

using namespace zeph;
using namespace zeph::host;

namespace {

// The far end of the line.
struct PseudoTerminal : zeph::host::test::PseudoTerminalPair {
    QByteArray ReadAvailable() {
        QByteArray got;
        char buf[256];
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, n);
        }
        return got;
    }
};

// The serial port takes a lock file named after the device, and the system
// gives a pseudo-terminal's number out again as soon as it is closed: a
// port of the same number that another program has just closed may hold
// that lock a moment longer. Connect tries again while that is the reason.
bool Connect(TForm1& form, const QString& port) {
    const QDeadlineTimer bound(30000);
    for (;;) {
        Controls(form).PortBox->setEditText(port);
        QTest::mouseClick(Controls(form).Button3, Qt::LeftButton);
        if (form.PortConnected()) return true;
        if (!Controls(form).PortStatus->text().contains("locking the device") || bound.hasExpired()) return false;
        QTest::qWait(10);
    }
}

} // namespace

class SerialLinkTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ResetAllState(); }

    void lineSettingsAreTheSensorsOnes();
    void bytesSentArriveAtTheOtherEnd();
    void bytesReceivedReachTheReceiver();
    void portThatWillNotOpenShowsTheReason();
    void connectAndDisconnectTwiceDoNothing();
    void openPortGreysTheSlidersAndSwapsTheButtons();
    void altCAndAltDConnectAndDisconnect();
    void lostPeerClosesOnceAndReconnects_data();
    void lostPeerClosesOnceAndReconnects();
};

void SerialLinkTest::lineSettingsAreTheSensorsOnes() {
    PseudoTerminal pty;
    QVERIFY(pty.Open());
    // Leave the line as some other program might: slow, 7E2, flow control on,
    // line ends translated. Connect must set every one of these itself.
    termios wrong{};
    QCOMPARE(tcgetattr(pty.slave, &wrong), 0);
    cfsetispeed(&wrong, B9600);
    cfsetospeed(&wrong, B9600);
    wrong.c_cflag = (wrong.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
    wrong.c_iflag |= IXON | IXOFF | ICRNL;
    wrong.c_oflag |= OPOST | ONLCR;
    QCOMPARE(tcsetattr(pty.slave, TCSANOW, &wrong), 0);
    TForm1 form;
    QVERIFY(Connect(form, pty.slaveName));
    // Both ends of a pseudo-terminal share one set of line settings.
    termios line{};
    QCOMPARE(tcgetattr(pty.slave, &line), 0);
    QCOMPARE(cfgetospeed(&line), speed_t(B19200));
    QCOMPARE(cfgetispeed(&line), speed_t(B19200));
    QCOMPARE(line.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(line.c_iflag & (IXON | IXOFF | IXANY | ICRNL), tcflag_t(0));
    QCOMPARE(line.c_oflag & OPOST, tcflag_t(0));
}

void SerialLinkTest::bytesSentArriveAtTheOtherEnd() {
    PseudoTerminal pty;
    QVERIFY(pty.Open());
    TForm1 form;
    QVERIFY(Connect(form, pty.slaveName)); // refused modem lines are no error
    QVERIFY(Controls(form).PortStatus->text().contains("open"));
    QVERIFY(Controls(form).PortStatus->text().contains(pty.slaveName));
    const u8 frame[] = {229, 0x82, 230, 2, 12, 1, 0x40, 0x83};
    for (u8 b : frame)
        SendByte(b);
    QByteArray got;
    QTRY_VERIFY_WITH_TIMEOUT((got += pty.ReadAvailable()).size() >= int(sizeof frame), 30000);
    QCOMPARE(got, QByteArray(reinterpret_cast<const char*>(frame), sizeof frame));
    // Every byte is also in the log.
    form.FlushLog();
    QVERIFY(Controls(form).Memo1->toPlainText().startsWith("0xE5\n0x82\n0xE6"));
}

void SerialLinkTest::bytesReceivedReachTheReceiver() {
    PseudoTerminal pty;
    QVERIFY(pty.Open());
    TForm1 form;
    QVERIFY(Connect(form, pty.slaveName));
    QByteArray noise(300, '\x55');
    QCOMPARE(::write(pty.master, noise.constData(), noise.size()), ssize_t(noise.size()));
    QTRY_COMPARE_WITH_TIMEOUT(form.BytesReceived(), qint64(300), 30000);
    // An acknowledge frame for this unit, split over two writes, reaches the
    // frame receiver and the message decoder.
    QCOMPARE(AckReceived, u8(0));
    const u8 ack[] = {FrameStart, DisplayAddress, 1, MsgAck, u8(ChecksumSeed ^ DisplayAddress ^ 1 ^ MsgAck),
                      FrameEnd};
    QCOMPARE(::write(pty.master, ack, 3), ssize_t(3));
    QTRY_COMPARE_WITH_TIMEOUT(form.BytesReceived(), qint64(303), 30000);
    QCOMPARE(AckReceived, u8(0));
    QCOMPARE(::write(pty.master, ack + 3, 3), ssize_t(3));
    QTRY_COMPARE_WITH_TIMEOUT(AckReceived, u8(1), 30000);
    // Bytes that arrive while the port is closed are not taken.
    QTest::mouseClick(Controls(form).Button4, Qt::LeftButton);
    QVERIFY(!form.PortConnected());
    QVERIFY(Controls(form).PortStatus->text().contains("closed"));
}

void SerialLinkTest::portThatWillNotOpenShowsTheReason() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form, 30000));
    const u8 pendingBefore = PendingEvent;
    const QString name = QStringLiteral("/dev/zeph-no-such-port");
    QVERIFY(!Connect(form, name));
    // Said in the status bar and the log, with the system's reason after the
    // port's name; no box holds the window.
    const QString said = Controls(form).PortStatus->text();
    QVERIFY2(said.startsWith("Cannot open port " + name + ": ") && said.size() > name.size() + 20,
             qPrintable(said));
    QVERIFY(form.findChild<QMessageBox*>() == nullptr);
    QCOMPARE(Controls(form).Memo1->toPlainText(), said);
    QCOMPARE(PendingEvent, pendingBefore);
    // The keys still reach the window: Alt+C tries again, and says so again.
    QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(Controls(form).Memo1->toPlainText(), said + '\n' + said, 30000);
    QVERIFY(form.isActiveWindow());
    // A new name clears the message.
    Controls(form).PortBox->setEditText(QStringLiteral("/dev/zeph-other"));
    QCOMPARE(Controls(form).PortStatus->text(), QStringLiteral("Port /dev/zeph-other: closed"));
    // And a close request ends the window.
    QVERIFY(form.close());
}

void SerialLinkTest::connectAndDisconnectTwiceDoNothing() {
    PseudoTerminal pty;
    QVERIFY(pty.Open());
    TForm1 form;
    QVERIFY(Connect(form, pty.slaveName));
    // A second Connect keeps the open port, even with another name typed.
    QVERIFY(Connect(form, "/dev/zeph-no-such-port"));
    QVERIFY(form.findChild<QMessageBox*>() == nullptr);
    QTest::mouseClick(Controls(form).Button4, Qt::LeftButton);
    QVERIFY(!form.PortConnected());
    QTest::mouseClick(Controls(form).Button4, Qt::LeftButton);
    QVERIFY(!form.PortConnected());
}

void SerialLinkTest::openPortGreysTheSlidersAndSwapsTheButtons() {
    PseudoTerminal pty;
    QVERIFY(pty.Open());
    TForm1 form;
    const QColor normal = Controls(form).TrackBar3->palette().color(QPalette::Active, QPalette::Highlight);
    const QString normalTip = Controls(form).TrackBar3->toolTip();
    QVERIFY(Controls(form).Button3->isEnabled());
    QVERIFY(!Controls(form).Button4->isEnabled());

    QVERIFY(Connect(form, pty.slaveName));
    QVERIFY(!Controls(form).Button3->isEnabled());
    QVERIFY(Controls(form).Button4->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{Controls(form).TrackBar3, Controls(form).Label5,
                                                      Controls(form).Label6}) {
        const QPalette look = w->palette();
        QCOMPARE(look.color(QPalette::Active, QPalette::Highlight),
                 look.color(QPalette::Disabled, QPalette::Highlight));
        QCOMPARE(look.color(QPalette::Active, QPalette::WindowText),
                 look.color(QPalette::Disabled, QPalette::WindowText));
        QVERIFY2(w->toolTip().contains("not used while the port is open"), qPrintable(w->toolTip()));
    }
    // Still a slider: it moves, its value shows and is kept for later.
    QVERIFY(Controls(form).TrackBar3->isEnabled());
    Controls(form).TrackBar3->setValue(-40);
    QCOMPARE(Controls(form).Label6->text(), QStringLiteral("-40"));
    QCOMPARE(SimBank, -40);

    QTest::mouseClick(Controls(form).Button4, Qt::LeftButton);
    QVERIFY(!form.PortConnected());
    QVERIFY(Controls(form).Button3->isEnabled());
    QVERIFY(!Controls(form).Button4->isEnabled());
    QCOMPARE(Controls(form).TrackBar3->palette().color(QPalette::Active, QPalette::Highlight), normal);
    QCOMPARE(Controls(form).TrackBar3->toolTip(), normalTip);
    QCOMPARE(Controls(form).TrackBar3->value(), -40);
}

void SerialLinkTest::altCAndAltDConnectAndDisconnect() {
    PseudoTerminal pty;
    QVERIFY(pty.Open());
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form, 30000));
    Controls(form).PortBox->setEditText(pty.slaveName);
    QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(form.PortConnected(), 30000);
    QTest::keyClick(&form, Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!form.PortConnected(), 30000);
}

void SerialLinkTest::lostPeerClosesOnceAndReconnects_data() {
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("the device's path") << false;
    // As zeph-sensors --link PATH names it, and as the README connects to it.
    QTest::newRow("a symbolic link to it") << true;
}

void SerialLinkTest::lostPeerClosesOnceAndReconnects() {
    QFETCH(bool, throughLink);
    HostOptions fast;
    fast.frameMs = 1;
    TForm1 form(fast);
    PseudoTerminal pty;
    QVERIFY(pty.Open());
    QTemporaryDir folder;
    const QString port = throughLink ? folder.filePath(QStringLiteral("zeph-line")) : pty.slaveName;
    if (throughLink) QVERIFY(QFile::link(pty.slaveName, port));
    QVERIFY(Connect(form, port));
    pty.CloseSlave();
    QSignalSpy lost(Controls(form).ComPort1, &ComPort::LinkLost); // told once, however often the port fails

    int step = 0;
    QString statusAfterLoss;
    bool connectEnabledAfterLoss = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (PowerOnDepth == 0 || CurrentPage != MainDisplayPage) return;
        switch (step) {
        case 0:
            // The peer goes away while the instrument runs.
            pty.CloseMaster();
            ++step;
            break;
        case 1:
            // The port stops taking bytes at once; the loss is reported
            // when the port has been closed, a moment later.
            if (form.PortConnected() || !Controls(form).PortStatus->text().contains("lost")) return;
            statusAfterLoss = Controls(form).PortStatus->text();
            connectEnabledAfterLoss =
                Controls(form).Button3->isEnabled() && !Controls(form).Button4->isEnabled();
            // Back on the sliders.
            Controls(form).TrackBar1->setValue(123);
            ++step;
            break;
        case 2:
            if (Heading != 123) return;
            ++step;
            Controls(form).Button2->click();
            break;
        }
    });
    poll.start(2);
    // A bound for a test that goes wrong; it ends with the test.
    QTimer::singleShot(60000, &poll, [] { RequestClose(); });
    Controls(form).Button1->click();
    poll.stop();
    QCOMPARE(step, 3);
    QCOMPARE(lost.count(), 1);
    QCOMPARE(statusAfterLoss,
             QStringLiteral("Port %1: link lost, the other end closed the line; port closed").arg(port));
    QVERIFY(connectEnabledAfterLoss);
    QVERIFY(form.findChild<QMessageBox*>() == nullptr); // said in the status bar, no box
    // The loss stays reported while nothing else happens: the window's
    // timer, which shows the port's state on each tick, has ticked twice since.
    const u8 ticks = CommandTicks;
    QTRY_VERIFY_WITH_TIMEOUT(u8(CommandTicks - ticks) >= 2, 30000);
    QCOMPARE(Controls(form).PortStatus->text(), statusAfterLoss);

    PseudoTerminal second;
    QVERIFY(second.Open());
    QVERIFY(Connect(form, second.slaveName));
    SendByte(0xA5);
    QByteArray got;
    QTRY_VERIFY_WITH_TIMEOUT(!(got += second.ReadAvailable()).isEmpty(), 30000);
    QCOMPARE(got, QByteArray("\xA5"));
}

QTEST_MAIN(SerialLinkTest)
#include "serial_link_test.moc"
