// The link monitor as a workbench, on the offscreen platform: a trace
// written by the bench opened in a window of its own, find and jump in it,
// and its statistics.
#include <QtTest>
#include <QtWidgets>

#include "core/state.h"
#include "host/monitor/monitor_find_bar.h"
#include "host/monitor/monitor_model.h"
#include "host/monitor/monitor_send_bar.h"
#include "host/monitor/monitor_window.h"
#include "host/monitor/trace_window.h"
#include "link/framing.h"
#include "link/tests/test_frames.h"
#include "monitor/decoder.h"
#include "monitor/trace.h"

using namespace zeph;
using namespace zeph::host;

namespace {

// The range reset answered, a spoilt heading and a good one, 100 ms apart.
const char Script[] = "on\nwait 80\nconnect\nf2\nwait\ntick\nrxframe E5 0A\nwait\ntick\n"
                      "rxbadframe E5 32 2C 01 02\ntick\nrxframe E5 32 2D 01 02\ntick 3\nprint frames\n";

struct BenchRun {
    QString frames; // what print frames printed
    QString trace;  // the trace file it wrote
};

BenchRun RunBench(const QTemporaryDir& dir) {
    const QString script = dir.filePath(QStringLiteral("run.zb"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(Script);
    file.close();
    const QString trace = dir.filePath(QStringLiteral("run.trace"));
    QProcess bench;
    // The rows counted below are those of an instant line.
    bench.start(QStringLiteral(ZEPH_BENCH_PROGRAM), {QStringLiteral("--line"), QStringLiteral("instant"),
                                                     QStringLiteral("--trace"), trace, script});
    if (!bench.waitForFinished(120000) || bench.exitCode() != 0) return {};
    return {QString::fromUtf8(bench.readAllStandardOutput()), trace};
}

QString RowsAsTrace(const MonitorModel& model) {
    QString text;
    for (int row = 0; row < model.rowCount(); ++row)
        text += QString::fromStdString(monitor::TraceLine(model.RecordAt(row))) + QLatin1Char('\n');
    return text;
}

MonitorModel& ModelOf(MonitorWindow& window) {
    return *qobject_cast<MonitorModel*>(window.Table->model());
}

} // namespace

class WorkbenchTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ResetAllState(); }

    void anOpenedBenchTraceShowsWhatPrintFramesPrinted();
    void itsStatisticsAreThoseOfZephLineStats();
    void itsStatisticsCountEveryVerdictAsCountedByHand();
    void findAndJumpSelectTheRowsAsked();
    void aTraceThatCannotBeReadIsNamedWithItsLine();
    void theStatisticsLeaveTheMeaningsInViewAndKeepTheirLinesWhole();
    void aFilterChangeEndsTheFindBarsRowCount();
    void aPictureOfAnOpenedTraceForTheDocs();
};

void WorkbenchTest::anOpenedBenchTraceShowsWhatPrintFramesPrinted() {
    QTemporaryDir dir;
    const BenchRun run = RunBench(dir);
    QVERIFY(!run.frames.isEmpty());
    QString error;
    std::unique_ptr<MonitorWindow> window(OpenTraceWindow(run.trace, nullptr, &error));
    QVERIFY2(window != nullptr, qPrintable(error));
    window->show();
    QCOMPARE(RowsAsTrace(ModelOf(*window)), run.frames);
    QCOMPARE(window->windowTitle(), QString("Link Monitor: run.trace"));
    QVERIFY(!window->PauseButton->isVisible() && !window->SendBar->isVisible());
    QVERIFY(window->Statistics->isVisible());
    // One bad frame among the display's rx, the time of day unknown.
    QVERIFY(window->Statistics->toPlainText().contains("bad checksum 1"));
    const MonitorModel& model = ModelOf(*window);
    for (int row = 0; row < model.rowCount(); ++row) {
        const qint64 ms = model.RecordAt(row).time / 1000;
        QCOMPARE(model.Text(row, MonitorModel::Time),
                 QTime(0, 0).addMSecs(static_cast<int>(ms)).toString("hh:mm:ss.zzz"));
    }
    QCOMPARE(window->Counts->text(), QString("run.trace: 5 shown of 5 records"));
    // Saved again, it is the bench's trace with its own origin named.
    const QString saved = dir.filePath(QStringLiteral("saved.trace"));
    QVERIFY(window->SaveTrace(saved, &error));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(
        QString::fromUtf8(file.readAll()),
        "# ZEPH link trace: TIME DIR BYTES # MEANING\n# TIME: milliseconds from the origin of run.trace; "
        "DIR: rx towards the display, tx from it\n" +
            run.frames);
}

void WorkbenchTest::itsStatisticsAreThoseOfZephLineStats() {
    QTemporaryDir dir;
    const BenchRun run = RunBench(dir);
    QString error;
    std::unique_ptr<MonitorWindow> window(OpenTraceWindow(run.trace, nullptr, &error));
    QVERIFY2(window != nullptr, qPrintable(error));
    QProcess line;
    line.start(QStringLiteral(ZEPH_LINE_PROGRAM), {QStringLiteral("stats"), run.trace});
    QVERIFY(line.waitForFinished(60000));
    QCOMPARE(line.exitCode(), 0);
    const QString printed = QString::fromUtf8(line.readAllStandardOutput());
    QVERIFY(printed.contains("line load"));
    QCOMPARE(window->StatisticsText(), printed);
}

// A second of the line written by hand, one record of each verdict: a good
// heading, the same with its checksum one off, with a wrong end byte, two
// bytes of noise, an acknowledge for the attitude sensor (another unit's), an
// unknown message with a 52-byte body (the display takes 51), the display's
// command 16 with its claim byte, and a heading cut short at the end.
void WorkbenchTest::itsStatisticsCountEveryVerdictAsCountedByHand() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("each.trace"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray tooLong = "500.000 rx 82 E5 34 63";
    for (int i = 0; i < 51; ++i)
        tooLong += " 00";
    file.write("# every verdict\n0.000 rx 82 E5 03 32 2C 01 5C 83\n100.000 rx 82 E5 03 32 2C 01 5D 83\n"
               "200.000 rx 82 E5 03 32 2C 01 5C 84\n300.000 rx 01 02\n400.000 rx 82 E6 01 0A 48 83\n" +
               tooLong + " 17 83\n600.000 tx E5\n600.000 tx 82 E6 02 35 0C 78 83\n1000.000 rx 82 E5 03 32\n");
    file.close();
    QString error;
    std::unique_ptr<MonitorWindow> window(OpenTraceWindow(path, nullptr, &error));
    QVERIFY2(window != nullptr, qPrintable(error));
    // rx: 8 + 8 + 8 + 2 + 6 + 57 + 4 = 93 bytes, 930 bits of 19200 in the
    // second (4.8 %); six frames (noise is none), one of them ok (another
    // unit's acknowledge is not); the four spoilt ones in the order of their
    // kinds. tx: 1 + 7 bytes, 80 bits (0.4 %). The longest gap: 600 to 1000.
    QCOMPARE(
        window->StatisticsText(),
        QString("span 1.000 s, from 0.000 ms to 1000.000 ms\n"
                "rx (towards the display): 6 frames, 1 ok (1.0/s), 93 bytes, line load 4.8 % of 19200 baud\n"
                "  acknowledge: 1 (1.00/s)\n  heading: 4 (4.00/s)\n  noise: 1 (1.00/s)\n"
                "  unknown message: 1 (1.00/s)\n"
                "  bad frames: bad checksum 1, missing end byte 1, body too long 1, cut short 1\n"
                "tx (from the display): 1 frames, 1 ok (1.0/s), 8 bytes, line load 0.4 % of 19200 baud\n"
                "  claim byte: 1 (1.00/s)\n  command 16 range reset: 1 (1.00/s)\n  bad frames: none\n"
                "longest gap: 400.000 ms, before the record at 1000.000 ms\n"));
}

void WorkbenchTest::findAndJumpSelectTheRowsAsked() {
    QTemporaryDir dir;
    const BenchRun run = RunBench(dir);
    QString error;
    std::unique_ptr<MonitorWindow> window(OpenTraceWindow(run.trace, nullptr, &error));
    QVERIFY2(window != nullptr, qPrintable(error));
    window->show();
    MonitorFindBar& find = *window->FindBar;
    const auto selected = [&] { return window->Table->currentIndex().row(); };
    // A find that selected nothing fails the comparison, rather than read row -1.
    const auto selectedText = [&](int column) {
        return selected() < 0 ? QStringLiteral("(no row selected)")
                              : ModelOf(*window).Text(selected(), column);
    };
    const auto verdict = [&] { return selectedText(MonitorModel::Verdict); };

    // With no row selected yet, the first match is the first row: the
    // display's claim byte, the first of the five records that name it.
    QCOMPARE(selected(), -1);
    find.FindEdit->setText("display");
    QVERIFY(find.FindNext(true));
    QCOMPARE(selected(), 0);
    QCOMPARE(selectedText(MonitorModel::Kind), QString("claim byte"));
    QCOMPARE(find.Status->text(), QString("Row 1 of 5"));
    window->Table->setCurrentIndex({});
    window->Table->clearSelection();
    QCOMPARE(selected(), -1);

    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(find.FindEdit->hasFocus());
    QTest::keyClicks(find.FindEdit, "bad checksum");
    QTest::keyClick(find.FindEdit, Qt::Key_Return);
    QCOMPARE(verdict(), QString("bad checksum"));
    // By bytes, without spaces: the good heading 301.
    find.FindEdit->setText("322D01");
    QVERIFY(find.FindNext(true));
    QCOMPARE(selectedText(MonitorModel::Meaning), QString("heading 301°, tilt mode 3D A"));
    find.FindEdit->setText("acknowledge");
    QVERIFY(find.FindNext(false));
    QCOMPARE(selectedText(MonitorModel::Kind), QString("acknowledge"));
    find.FindEdit->setText("no such thing");
    QVERIFY(!find.FindNext(true));
    QCOMPARE(find.Status->text(), QString("Not found in the 5 rows shown"));

    // Just after the third record's time: the first later one.
    const MonitorModel& model = ModelOf(*window);
    const monitor::Micros third = model.RecordAt(2).time;
    int later = 0;
    while (model.RecordAt(later).time <= third)
        ++later;
    find.JumpEdit->setText(QString::fromStdString(monitor::TraceTime(third + 1)));
    QTest::keyClick(find.JumpEdit, Qt::Key_Return);
    QCOMPARE(selected(), later);
    find.JumpEdit->setText("soon");
    QVERIFY(!find.Jump());
    QVERIFY(find.Status->text().contains("is not a time in milliseconds"));
}

void WorkbenchTest::aTraceThatCannotBeReadIsNamedWithItsLine() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.trace"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# a trace\n0.000 rx 82 E5\n1.000 up 82\n");
    file.close();
    QString error;
    QCOMPARE(OpenTraceWindow(path, nullptr, &error), nullptr);
    QCOMPARE(error, QString("bad.trace:3: unknown direction 'up' (rx or tx)"));
    QCOMPARE(OpenTraceWindow(dir.filePath("none.trace"), nullptr, &error), nullptr);
    QVERIFY(error.contains("none.trace"));
}

void WorkbenchTest::theStatisticsLeaveTheMeaningsInViewAndKeepTheirLinesWhole() {
    // An opened trace shows its statistics from the start: the table keeps
    // its width, every column and the start of the meanings in view with
    // no scrolling, and each line of the statistics is one line on screen.
    QTemporaryDir dir;
    const BenchRun run = RunBench(dir);
    QString error;
    std::unique_ptr<MonitorWindow> window(OpenTraceWindow(run.trace, nullptr, &error));
    QVERIFY2(window != nullptr, qPrintable(error));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->Statistics->isVisible());
    QTableView& table = *window->Table;
    QCOMPARE(table.horizontalScrollBar()->maximum(), 0);
    const int meaningLeft = table.horizontalHeader()->sectionViewportPosition(MonitorModel::Meaning);
    QVERIFY2(
        meaningLeft >= 0 && meaningLeft + 150 <= table.viewport()->width(),
        qPrintable(QStringLiteral("meaning at %1 of %2").arg(meaningLeft).arg(table.viewport()->width())));
    // A row found by its meaning shows the meaning.
    window->FindBar->FindEdit->setText("heading 301");
    QVERIFY(window->FindBar->FindNext(true));
    const QRect found =
        table.visualRect(table.model()->index(table.currentIndex().row(), MonitorModel::Meaning));
    QVERIFY(table.viewport()->rect().intersects(found));
    QCOMPARE(table.horizontalScrollBar()->value(), 0);

    const QTextDocument& text = *window->Statistics->document();
    QVERIFY(text.blockCount() >= 5);
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text()));
    QCOMPARE(window->Statistics->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(window->Statistics->verticalScrollBar()->maximum(), 0);
}

void WorkbenchTest::aFilterChangeEndsTheFindBarsRowCount() {
    // "Row 3 of 5" names a row of the rows shown: other rows shown, it says nothing.
    QTemporaryDir dir;
    const BenchRun run = RunBench(dir);
    QString error;
    std::unique_ptr<MonitorWindow> window(OpenTraceWindow(run.trace, nullptr, &error));
    QVERIFY2(window != nullptr, qPrintable(error));
    MonitorFindBar& find = *window->FindBar;
    find.FindEdit->setText("bad checksum");
    QVERIFY(find.FindNext(true));
    QVERIFY2(find.Status->text().startsWith("Row "), qPrintable(find.Status->text()));
    window->DirectionFilter->setCurrentIndex(
        window->DirectionFilter->findData(static_cast<int>(monitor::Direction::Rx)));
    QCOMPARE(ModelOf(*window).rowCount() < 5, true);
    QCOMPARE(find.Status->text(), QString());
    // Found again, it counts the rows shown now.
    QVERIFY(find.FindNext(true));
    QCOMPARE(find.Status->text(), QStringLiteral("Row %1 of %2")
                                      .arg(window->Table->currentIndex().row() + 1)
                                      .arg(ModelOf(*window).rowCount()));
}

// Not a check: with ZEPH_MONITOR_PICTURE=FILE.png set, a trace of a few
// seconds of the line (a command answered, a spoilt frame) opened, the
// spoilt frame found, and the window saved as the picture in docs/monitor.md.
void WorkbenchTest::aPictureOfAnOpenedTraceForTheDocs() {
    const QString picture = qEnvironmentVariable("ZEPH_MONITOR_PICTURE");
    if (picture.isEmpty()) QSKIP("ZEPH_MONITOR_PICTURE is not set");
    using zeph::test::Frame;
    const std::vector<u8> attitude =
        Frame(DisplayAddress, {55, 0, 0xF4, 0xFF, 4, 0, 0, 0, 0, 0, 1, 0, 0x4D, 0, 0, 0, 0, 0});
    const std::vector<u8> heading = Frame(DisplayAddress, {50, 0x4D, 0, 1});
    std::vector<u8> spoilt = heading;
    spoilt[spoilt.size() - 2] ^= 0xFF;
    monitor::Decoder decoder;
    std::vector<monitor::Record> records;
    const auto feed = [&](monitor::Direction d, monitor::Micros t, const std::vector<u8>& bytes) {
        decoder.Feed(d, t, bytes.data(), bytes.size(), records);
    };
    for (int i = 0; i < 40; ++i) {
        const monitor::Micros t = i * 50'000;
        feed(monitor::Direction::Rx, t, attitude);
        if (i % 2 == 1) feed(monitor::Direction::Rx, t + 20'000, i == 25 ? spoilt : heading);
        if (i == 12) {
            feed(monitor::Direction::Tx, t + 30'000,
                 zeph::test::Transmission(AttitudeAddress, {53, 9, 0x2C, 0x01}));
            feed(monitor::Direction::Rx, t + 45'000, Frame(DisplayAddress, {10}));
        }
    }
    decoder.Finish(records);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cabin.trace"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(monitor::TraceHeading("the test's start").c_str());
    for (const monitor::Record& r : records)
        file.write((monitor::TraceLine(r) + "\n").c_str());
    file.close();
    QString error;
    std::unique_ptr<MonitorWindow> window(OpenTraceWindow(path, nullptr, &error));
    QVERIFY2(window != nullptr, qPrintable(error));
    // At the size it opens with, as a user sees it.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->FindBar->FindEdit->setText("bad checksum");
    QVERIFY(window->FindBar->FindNext(true));
    QApplication::processEvents();
    QVERIFY(window->grab().save(picture));
}

QTEST_MAIN(WorkbenchTest)
#include "workbench_test.moc"
