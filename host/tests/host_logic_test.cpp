// The window's plain logic, without a display: the command line, the log
// buffer, the port error policy, the LCD picture and the face picture.
#include <QtTest>

#include <QMessageBox>
#include <stdexcept>

#include "core/host.h"
#include "host/application.h"
#include "host/face_picture.h"
#include "host/frame_pacer.h"
#include "host/lcd_image.h"
#include "host/log_buffer.h"
#include "host/options.h"
#include "host/port_policy.h"
#include "host/tests/pseudo_terminal.h"
#include "lcd/framebuffer.h"

using namespace zeph;
using namespace zeph::host;

// Runs each private slot as a Qt Test case, calling the host functions directly with hand-made
// input and comparing what they return. Slots with a matching _data() partner run once per row of
// its table: the partner fills named columns and the slot fetches them by the same names and
// types. The other slots build their own small buffers, pictures or links, so no state passes from
// one slot to another. The exception test also leans on main(), which installs a ZephApplication
// before the tests start; the event it sends and the message box it looks for both go through that
// object.
class HostLogicTest : public QObject {
    Q_OBJECT
  private slots:
    void options_data();
    void options();
    void pacerKeepsTheRowOfDeadlines_data();
    void pacerKeepsTheRowOfDeadlines();
    void logKeepsNewestLines();
    void logDropsFloodInChunksButKeepsOrder();
    void portErrors_data();
    void portErrors();
    void statusTexts();
    void pseudoTerminalsAreKnownThroughLinks();
    void lcdImageDoublesEveryPixel();
    void facePictureLiesUnderTheControls();
    void escapedExceptionIsShownAndTheProgramGoesOn();
};

// In rows with ok false, the port and frameMs columns are fillers: options() returns before it
// compares them. In the other rows, an option left out must give its default, an empty port or 40
// ms.
void HostLogicTest::options_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("frameMs");
    QTest::addColumn<bool>("ok");
    QTest::newRow("defaults") << QStringList{} << QString() << 40 << true;
    QTest::newRow("port") << QStringList{"--port", "/dev/pts/7"} << "/dev/pts/7" << 40 << true;
    QTest::newRow("port=") << QStringList{"--port=ttyUSB0"} << "ttyUSB0" << 40 << true;
    QTest::newRow("unpaced") << QStringList{"--frame-ms", "0"} << QString() << 0 << true;
    QTest::newRow("both") << QStringList{"--frame-ms=15", "--port", "x"} << "x" << 15 << true;
    QTest::newRow("power-on") << QStringList{"--power-on", "--port", "p"} << "p" << 40 << true;
    QTest::newRow("power-on takes no value") << QStringList{"--power-on=1"} << QString() << 40 << false;
    QTest::newRow("connect and monitor") << QStringList{"--connect", "--monitor"} << QString() << 40 << true;
    QTest::newRow("monitor takes no value") << QStringList{"--monitor=yes"} << QString() << 40 << false;
    QTest::newRow("negative") << QStringList{"--frame-ms", "-1"} << QString() << 40 << false;
    QTest::newRow("not a number") << QStringList{"--frame-ms", "fast"} << QString() << 40 << false;
    QTest::newRow("too long") << QStringList{"--frame-ms", "600000"} << QString() << 40 << false;
    // A number without a unit counts as milliseconds, while a unit scales it: 0.02s is 0.02 * 1000
    // = 20 ms.
    QTest::newRow("frame in seconds") << QStringList{"--frame-ms", "0.02s"} << QString() << 20 << true;
    QTest::newRow("frame in ms") << QStringList{"--frame-ms=15ms"} << QString() << 15 << true;
    QTest::newRow("a frame a minute") << QStringList{"--frame-ms", "1m"} << QString() << 60000 << true;
    // 2m would be 120000 ms and is refused, while 60000 ms in the row above is accepted, so the
    // upper limit lies between the two.
    QTest::newRow("two minutes") << QStringList{"--frame-ms", "2m"} << QString() << 40 << false;
    // The result has to be a whole number of milliseconds: 0.5ms is refused, not rounded to 0,
    // which would mean an unpaced run.
    QTest::newRow("finer than ms") << QStringList{"--frame-ms", "0.5ms"} << QString() << 40 << false;
    QTest::newRow("missing value") << QStringList{"--port"} << QString() << 40 << false;
    QTest::newRow("empty port") << QStringList{"--port="} << QString() << 40 << false;
    QTest::newRow("unknown") << QStringList{"--baud", "9600"} << QString() << 40 << false;
    QTest::newRow("connect") << QStringList{"--port", "p", "--connect"} << "p" << 40 << true;
    QTest::newRow("connect takes no value") << QStringList{"--connect=yes"} << QString() << 40 << false;
    QTest::newRow("demo") << QStringList{"--demo", "--frame-ms", "20"} << QString() << 20 << true;
    QTest::newRow("demo makes its own port")
        << QStringList{"--demo", "--port", "p"} << QString() << 40 << false;
    QTest::newRow("open a trace") << QStringList{"--monitor", "--open", "run.trace"} << QString() << 40
                                  << true;
    QTest::newRow("open=") << QStringList{"--open=run.trace"} << QString() << 40 << true;
    QTest::newRow("open without a file") << QStringList{"--open"} << QString() << 40 << false;
    QTest::newRow("open an empty name") << QStringList{"--open="} << QString() << 40 << false;
    QTest::newRow("a state") << QStringList{"--connect", "--state", "s.state"} << QString() << 40 << true;
    QTest::newRow("state=") << QStringList{"--state=s.state"} << QString() << 40 << true;
    QTest::newRow("state without a file") << QStringList{"--state"} << QString() << 40 << false;
    // The state says whether the unit is on.
    QTest::newRow("a state powers on itself")
        << QStringList{"--state", "s.state", "--power-on"} << QString() << 40 << false;
    QTest::newRow("a state has no demo")
        << QStringList{"--demo", "--state", "s.state"} << QString() << 40 << false;
}

void HostLogicTest::options() {
    QFETCH(QStringList, args);
    QFETCH(QString, port);
    QFETCH(int, frameMs);
    QFETCH(bool, ok);
    const ParsedOptions parsed = ParseOptions(args);
    // An empty error text is the parser's sign of success, so this one comparison covers both the
    // accepted and the refused rows.
    QCOMPARE(parsed.error.isEmpty(), ok);
    if (!ok) return;
    QCOMPARE(parsed.options.port, port);
    QCOMPARE(parsed.options.frameMs, frameMs);
    // The expected flags are read from the arguments themselves, so the table needs no column for
    // them. Forms such as --power-on=1 never get this far, because their rows expect an error.
    QCOMPARE(parsed.options.powerOn, args.contains("--power-on"));
    QCOMPARE(parsed.options.connect, args.contains("--connect"));
    QCOMPARE(parsed.options.demo, args.contains("--demo"));
    QCOMPARE(parsed.options.monitor, args.contains("--monitor"));
    // filter() matches substrings, so it finds the name both as a separate argument and inside
    // --open=run.trace. A new row with another file name would need a change here, since the
    // expected name is fixed.
    QCOMPARE(parsed.options.open, args.filter("run.trace").isEmpty() ? QString() : QString("run.trace"));
    QCOMPARE(parsed.options.state, args.filter("s.state").isEmpty() ? QString() : QString("s.state"));
}

// Each row: the times (ms) at which frames end, and the deadline (ms) the
// pacer gives after each, for a period of 40 ms.
void HostLogicTest::pacerKeepsTheRowOfDeadlines_data() {
    QTest::addColumn<QList<int>>("ends");
    // Both lists must have the same length, as they are walked with one index. In the "late wakes"
    // row the frame ending at 46 gets 5 + 40 = 45, a deadline already past, and the row still
    // holds. In "stall" the end at 500 is 420 ms past the due 80, more than a period, so the
    // deadline becomes 500 and the next one 540.
    QTest::addColumn<QList<int>>("deadlines");
    // Frames that take 3 ms each run 40 ms apart, from the first at once.
    QTest::newRow("steady") << QList<int>{0, 3, 43, 83} << QList<int>{0, 40, 80, 120};
    // Waits that overshoot by a millisecond do not move the next deadline.
    QTest::newRow("late wakes") << QList<int>{5, 46, 86, 126} << QList<int>{5, 45, 85, 125};
    // A frame that ends 30 ms after its deadline: the next starts at once,
    // the one after is back on the row.
    QTest::newRow("one late frame") << QList<int>{0, 2, 70, 82} << QList<int>{0, 40, 80, 120};
    // Late by more than a period (a wait for a sensor, the unit off): a new
    // row from then, not a burst of frames to catch up.
    QTest::newRow("stall") << QList<int>{0, 2, 500, 503} << QList<int>{0, 40, 500, 540};
}

// The pacer remembers its last deadline, so one object must see all the ends of a row in order; a
// fresh one is made for each row. It works in nanoseconds, and Ms is 64 bits wide so that the
// products are too.
void HostLogicTest::pacerKeepsTheRowOfDeadlines() {
    QFETCH(QList<int>, ends);
    QFETCH(QList<int>, deadlines);
    constexpr std::int64_t Ms = 1000000;
    FramePacer pacer(40 * Ms);
    for (int i = 0; i < ends.size(); ++i)
        QCOMPARE(pacer.NextDeadline(ends[i] * Ms), deadlines[i] * Ms);
}

void HostLogicTest::logKeepsNewestLines() {
    LogBuffer log(3);
    for (int i = 1; i <= 5; ++i)
        log.Append(QString::number(i));
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    QCOMPARE(log.Take(), (QStringList{"3", "4", "5"}));
    QCOMPARE(log.Dropped(), qint64(2));
    QVERIFY(!log.HasPending());
    log.Append(QStringLiteral("6"));
    QCOMPARE(log.Take(), QStringList{"6"});
}

void HostLogicTest::logDropsFloodInChunksButKeepsOrder() {
    // Hours of a connected port between two frames: memory stays bounded.
    LogBuffer log(LogLinesKept);
    // The lines are numbered from 0, so the survivors are the last LogLinesKept numbers. Were the
    // capacity 1000, total would be 50017, the lines kept 49017 to 50016, and the number dropped
    // 49017.
    const int total = 50 * LogLinesKept + 17;
    for (int i = 0; i < total; ++i) {
        log.Append(QString::number(i));
    }
    const QStringList lines = log.Take();
    QCOMPARE(lines.size(), LogLinesKept);
    QCOMPARE(lines.first(), QString::number(total - LogLinesKept));
    QCOMPARE(lines.last(), QString::number(total - 1));
    QCOMPARE(log.Dropped(), qint64(total - LogLinesKept));
}

// The error travels through the table as an int and is cast back to the Qt enum in portErrors().
void HostLogicTest::portErrors_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("configuring");
    QTest::addColumn<bool>("loseLink");
    QTest::newRow("read") << int(QSerialPort::ReadError) << false << true;
    QTest::newRow("write") << int(QSerialPort::WriteError) << false << true;
    QTest::newRow("resource") << int(QSerialPort::ResourceError) << false << true;
    QTest::newRow("none") << int(QSerialPort::NoError) << false << false;
    QTest::newRow("timeout") << int(QSerialPort::TimeoutError) << false << false;
    QTest::newRow("modem lines refused") << int(QSerialPort::UnsupportedOperationError) << false << false;
    QTest::newRow("unknown") << int(QSerialPort::UnknownError) << false << false;
    QTest::newRow("open failure") << int(QSerialPort::DeviceNotFoundError) << false << false;
    // The same error as in the first row, with only the configuring flag changed: while the port
    // is being set up, a read error must not count as a lost link.
    QTest::newRow("read while configuring") << int(QSerialPort::ReadError) << true << false;
}

void HostLogicTest::portErrors() {
    QFETCH(int, error);
    QFETCH(bool, configuring);
    QFETCH(bool, loseLink);
    const PortErrorAction action =
        ClassifyPortError(static_cast<QSerialPort::SerialPortError>(error), configuring);
    // Only LoseLink is told apart here; whichever other action is returned counts as keeping the
    // link.
    QCOMPARE(action == PortErrorAction::LoseLink, loseLink);
}

void HostLogicTest::statusTexts() {
    QCOMPARE(PortStatusText("ttyS0", PortState::Open), QStringLiteral("Port ttyS0: open"));
    QCOMPARE(PortStatusText("ttyS0", PortState::Closed), QStringLiteral("Port ttyS0: closed"));
    // An empty port name must still give a readable text, so a placeholder stands in its place.
    QVERIFY(PortStatusText("", PortState::Closed).contains("(none)"));
    // A lost link in the user's words; the system's reason goes to the log.
    QCOMPARE(PortStatusText("/tmp/zeph-line", PortState::PeerClosed),
             QStringLiteral("Port /tmp/zeph-line: link lost, the other end closed the line; port closed"));
    QCOMPARE(PortStatusText("ttyUSB0", PortState::DeviceGone),
             QStringLiteral("Port ttyUSB0: link lost, the device is gone (unplugged?); port closed"));
    // A pseudo-terminal's hang-up leaves some earlier call's errno behind:
    // it is not the cause, and is not logged as one.
    QCOMPARE(LinkLostLogText("/tmp/zeph-line", PortState::PeerClosed, "Resource temporarily unavailable"),
             QStringLiteral("zeph: port /tmp/zeph-line: link lost: the other end closed the line"));
    // For a device that has gone, the system's reason is the real cause, so it is passed through
    // to the log, unlike in the case above.
    QCOMPARE(LinkLostLogText("ttyUSB0", PortState::DeviceGone, "Input/output error"),
             QStringLiteral("zeph: port ttyUSB0: link lost: Input/output error"));
    QCOMPARE(OpenFailureText("COM9", "No such file or directory"),
             QStringLiteral("Cannot open port COM9: No such file or directory"));
}

void HostLogicTest::pseudoTerminalsAreKnownThroughLinks() {
    // The pair has to stay open through all the cases: the slave's entry under /dev/pts exists
    // only while its master does.
    test::PseudoTerminalPair pty;
    QVERIFY(pty.Open());
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("zeph-line"));
    const QString chain = folder.filePath(QStringLiteral("chain"));
    const QString toNull = folder.filePath(QStringLiteral("null"));
    // The first argument is the file pointed at, the second the link to be made. The chain
    // therefore takes two hops to reach the terminal, and the link to /dev/null shows that being a
    // link is not enough by itself.
    QVERIFY(QFile::link(pty.slaveName, link));
    QVERIFY(QFile::link(link, chain));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), toNull));
    const struct {
        QString name;
        bool pseudoTerminal;
    } cases[] = {
        {pty.slaveName, true},
        {link, true}, // as zeph-sensors --link makes it
        {chain, true},
        {pty.slaveName.mid(5), true}, // "pts/N", in /dev
        {QStringLiteral("/dev/null"), false},
        {toNull, false},
        {QStringLiteral("ttyS0"), false},
        {folder.filePath(QStringLiteral("none")), false},
        {QString(), false},
    };
    // The cases share one loop, so the message names the path that failed; the first failure ends
    // the slot.
    for (const auto& c : cases)
        QVERIFY2(IsPseudoTerminal(c.name) == c.pseudoTerminal, qPrintable(c.name));
}

void HostLogicTest::lcdImageDoublesEveryPixel() {
    u8 fb[FrameBufferSize] = {};
    // Each byte holds eight pixels of one column, with bit 0 at the top, and the bytes run along a
    // band eight rows high. So (50, 7) is bit 7 of byte 50, while (50, 8), just below it, is bit 0
    // of byte LcdWidth + 50.
    auto set = [&](int x, int y) { fb[(y / 8) * LcdWidth + x] |= static_cast<u8>(1u << (y % 8)); };
    // Corners, a pixel on a band edge, and a diagonal.
    set(0, 0);
    set(113, 63);
    set(50, 7);
    set(50, 8);
    // The diagonal crosses all eight bands and, within each, all eight bit positions, so a swapped
    // bit order or band order would show.
    for (int i = 0; i < 64; ++i)
        set(i, i);
    QImage image = NewLcdImage();
    QCOMPARE(image.size(), QSize(228, 128));
    FillLcdImage(image, fb);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 228; ++x) {
            // Integer division maps each 2 by 2 block of the picture to one LCD pixel: columns 226
            // and 227 both come from column 113.
            const int px = x / 2, py = y / 2;
            const bool dark = (fb[(py / 8) * LcdWidth + px] >> (py % 8)) & 1;
            // pixel() returns the colour with its alpha byte, so full opacity is set in the
            // expected value before the two are compared.
            const QRgb want = 0xFF000000u | (dark ? LcdDarkRgb : LcdClearRgb);
            if (image.pixel(x, y) != want) QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
    // Clearing the frame buffer clears the picture: nothing survives a frame.
    u8 blank[FrameBufferSize] = {};
    // The same image is filled again on purpose. Both corners checked below were dark after the
    // first fill, so a fill that only drew dark pixels would leave them behind.
    FillLcdImage(image, blank);
    QCOMPARE(image.pixel(0, 0), 0xFF000000u | LcdClearRgb);
    QCOMPARE(image.pixel(227, 127), 0xFF000000u | LcdClearRgb);
}

void HostLogicTest::facePictureLiesUnderTheControls() {
    const QImage face = DrawFacePicture();
    QCOMPARE(face.size(), QSize(310, 310));
    // The colours below are sampled at single points in the face's own coordinates, so moving a
    // part of the drawing means moving its point here too.
    auto rgb = [&](int x, int y) { return QColor(face.pixel(x, y)); };
    QCOMPARE(rgb(2, 2), QColor(Qt::white));    // white ground outside the bezel
    QCOMPARE(rgb(20, 155), QColor(Qt::black)); // bezel
    const QColor lamp = rgb(155, 29);          // under Shape1
    // The lamp, the grey behind the LCD and the button are checked by range or by balance between
    // channels, not by exact shade, so small changes of tone pass while a wrong or missing part
    // does not.
    QVERIFY(lamp.red() > 150 && lamp.green() < 40 && lamp.blue() < 40);
    const QColor lcd = rgb(156, 160); // under Panel1
    QVERIFY(lcd.red() > 150 && lcd.red() == lcd.green() && lcd.green() == lcd.blue());
    const QColor push = rgb(155, 271); // under Image5
    QVERIFY(push.red() > 90 && push.red() < 230 && qAbs(push.red() - push.blue()) < 12);
    // Some white lettering between the lamp and the LCD window.
    int lettering = 0;
    for (int y = 46; y < 84; ++y)
        for (int x = 60; x < 250; ++x)
            lettering += rgb(x, y).lightness() > 200;
    // Each point lighter than 200 adds one. The area scanned is 190 by 38, or 7220 points, so 50
    // asks only for some lettering to be there, whatever its font or wording.
    QVERIFY(lettering > 50);
}

namespace {

// A handler that fails the way a library call might.
class Throwing : public QObject {
  public:
    bool event(QEvent* e) override {
        // Only the User event throws; the rest go to QObject, so the object otherwise behaves
        // normally.
        if (e->type() == QEvent::User) throw std::runtime_error("sensor table missing");
        return QObject::event(e);
    }
};

} // namespace

void HostLogicTest::escapedExceptionIsShownAndTheProgramGoesOn() {
    Throwing target;
    QEvent event(QEvent::User);
    // sendEvent() delivers at once, through the application object's notify(). The exception has
    // to be stopped there for this call to return, and the box must be shown without waiting for
    // an answer, or the test would hang here.
    QCoreApplication::sendEvent(&target, &event);
    QMessageBox* box = nullptr;
    // The test holds no pointer to the box, so it searches the top-level widgets for a visible
    // one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b != nullptr && b->isVisible()) box = b;
    // This check must come before box is used: on failure it leaves the slot, so the null pointer
    // is not followed.
    QVERIFY(box != nullptr);
    QVERIFY(box->text().contains("sensor table missing"));
    box->close();
    // The event loop goes on delivering.
    bool fired = false;
    // A zero timer fires only once the event loop runs, which the waiting macro below sees to;
    // fired turning true therefore shows that events are still delivered after the exception.
    QTimer::singleShot(0, [&] { fired = true; });
    QTRY_VERIFY_WITH_TIMEOUT(fired, 30000);
}

int main(int argc, char** argv) {
    // The emulator's own application object, as the program entry makes it.
    zeph::host::ZephApplication app(argc, argv);
    HostLogicTest test;
    // The result of qExec() becomes the exit code, which is zero only when no test failed.
    return QTest::qExec(&test, argc, argv);
}
#include "host_logic_test.moc"
