// The link monitor's window on the offscreen platform, without the emulator's
// window: its table (bound, pause, clear, filter), its clock, saving as a
// trace and as CSV, its columns and cells, and the health line's reckoning.
#include <QtTest>
#include <QtWidgets>

#include "core/state.h"
#include "host/monitor/clock_text.h"
#include "host/monitor/monitor_model.h"
#include "host/monitor/monitor_send_bar.h"
#include "host/monitor/monitor_window.h"
#include "link/commands.h"
#include "link/tests/test_frames.h"
#include "monitor/decoder.h"
#include "monitor/link_health.h"
#include "monitor/send_text.h"
#include "monitor/trace.h"

using namespace zeph;
using namespace zeph::host;
using zeph::test::Frame;
using zeph::test::Join;
using zeph::test::Transmission;

namespace {

std::vector<monitor::Record> Decode(monitor::Direction d, const std::vector<u8>& bytes,
                                    monitor::Micros time = 0) {
    monitor::Decoder decoder;
    std::vector<monitor::Record> out;
    decoder.Feed(d, time, bytes.data(), bytes.size(), out);
    decoder.Finish(out);
    return out;
}

// n acknowledges, the i-th at time i.
std::vector<monitor::Record> Acks(int n, int from = 0) {
    std::vector<monitor::Record> records;
    for (int i = 0; i < n; ++i) {
        records.push_back(Decode(monitor::Direction::Rx, Frame(DisplayAddress, {MsgAck}))[0]);
        records.back().time = from + i;
    }
    return records;
}

const std::vector<u8> HeadingFrame = Frame(DisplayAddress, {MsgCompassHeading, 0x2C, 0x01, 2});

std::vector<u8> Spoilt(std::vector<u8> frame) {
    frame[frame.size() - 2] ^= 0xFF;
    return frame;
}

} // namespace

class MonitorWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ResetAllState(); }

    void theTableKeepsTheNewestAndCountsTheDropped();
    void pauseHoldsTheViewButKeepsTheRows();
    void clearEmptiesTheTable();
    void publishSaysNothingWhenNoRecordCame();
    void theStatisticsFollowTheRecordsKeptAsTheyComeAndGo();
    void filterByUnitDirectionKindAndVerdict_data();
    void filterByUnitDirectionKindAndVerdict();
    void theKindItemsTakeEveryFormOfTheirKind();
    void theUnitItemsAreTheNamedUnits();
    void clockTextIsTheTimeOfDay_data();
    void clockTextIsTheTimeOfDay();
    void savesAsTraceAndCsv();
    void aDayLongSessionsTimesFitTheirColumns();
    void theBytesShowBeforeTheMeaningAtTheWindowsSize();
    void cellsLookAsTheirTextsLaidOutInTheCell();
    void aLongerFrameWidensTheBytesUpToTheirMost();
    void healthWarnsOfASilentSensorAndRecovers();
    void healthGivesTheLineLoadOfTheLastSecond();
    void healthSaysWhenTheLineIsFull();
    void theBriefHealthLineLeavesOutTheAges();
    void theSendFieldsExamplesAreCommandsASensorTakes();
    void aMarkedByteShowsInTheBytesAndTheMeaning();
};

void MonitorWindowTest::theTableKeepsTheNewestAndCountsTheDropped() {
    MonitorModel model(10);
    for (int batch = 0; batch < 3; ++batch)
        model.Append(Acks(7, batch * 7), 0);
    QCOMPARE(model.Kept(), std::size_t(10));
    QCOMPARE(model.Dropped(), std::uint64_t(11));
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(model.RecordAt(0).time, monitor::Micros(11));
    QCOMPARE(model.RecordAt(9).time, monitor::Micros(20));
    // A batch bigger than the bound keeps its newest.
    model.Append(Acks(25, 100), 0);
    QCOMPARE(model.Kept(), std::size_t(10));
    QCOMPARE(model.Dropped(), std::uint64_t(11 + 10 + 15));
    QCOMPARE(model.RecordAt(0).time, monitor::Micros(115));
}

void MonitorWindowTest::pauseHoldsTheViewButKeepsTheRows() {
    MonitorModel model(100);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.Append(Acks(2), 0);
    model.SetPaused(true);
    model.Append(Acks(3, 2), 0);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.Kept(), std::size_t(5));
    model.SetPaused(false);
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.RecordAt(4).time, monitor::Micros(4));
    // Rows come in one batch each time, not one by one.
    QCOMPARE(inserted.count(), 2);
    // A window on screen holds new rows until it publishes them.
    model.SetHolding(true);
    model.Append(Acks(2, 5), 0);
    model.Append(Acks(2, 7), 0);
    QCOMPARE(model.rowCount(), 5);
    model.Publish();
    QCOMPARE(model.rowCount(), 9);
    QCOMPARE(inserted.count(), 3);
}

// A heading whose length byte (its third) the UART read with its stop bit
// low: '!' after it in the Bytes column, and the meaning says it; a row
// without marks shows as before.
void MonitorWindowTest::aMarkedByteShowsInTheBytesAndTheMeaning() {
    MonitorModel model(10);
    std::vector<monitor::Record> records = Decode(monitor::Direction::Rx, HeadingFrame);
    records.push_back(records[0]);
    records[1].marks = {{2, monitor::WireMark::FramingError}};
    model.Append(std::move(records), 0);
    QCOMPARE(model.Text(0, MonitorModel::Bytes), QString("82 E5 04 32 2C 01 02 59 83"));
    QCOMPARE(model.Text(1, MonitorModel::Bytes), QString("82 E5 04! 32 2C 01 02 59 83"));
    QCOMPARE(model.Text(0, MonitorModel::Meaning), QString("heading 300°, tilt mode 3D A"));
    QCOMPARE(model.Text(1, MonitorModel::Meaning),
             QString("heading 300°, tilt mode 3D A; framing error at byte 3"));
}

void MonitorWindowTest::clearEmptiesTheTable() {
    MonitorModel model(3);
    model.Append(Acks(5), 0);
    QCOMPARE(model.Dropped(), std::uint64_t(2));
    model.Clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.Kept(), std::size_t(0));
    QCOMPARE(model.Dropped(), std::uint64_t(0));
    model.Append(Acks(1, 7), 0);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.RecordAt(0).time, monitor::Micros(7));
}

void MonitorWindowTest::publishSaysNothingWhenNoRecordCame() {
    MonitorModel model(100);
    QSignalSpy counts(&model, &MonitorModel::CountsChanged);
    model.SetHolding(true);
    model.Append(Acks(3), 0);
    model.Publish();
    QCOMPARE(counts.count(), 1);
    // A trace nobody touches: the window's timer publishes, nothing changed.
    model.Publish();
    model.Publish();
    QCOMPARE(counts.count(), 1);
    // Paused, the records that come still change the counts.
    model.SetPaused(true);
    QCOMPARE(counts.count(), 2);
    model.Append(Acks(1, 3), 0);
    model.Publish();
    QCOMPARE(counts.count(), 3);
    QCOMPARE(model.Kept(), std::size_t(4));
}

// Acknowledges kept by a bound of four: the figures are those of the kept
// ones after each step, whether records came, went beyond the bound or were
// cleared (the times are microseconds, shown as thousandths of a ms).
void MonitorWindowTest::theStatisticsFollowTheRecordsKeptAsTheyComeAndGo() {
    MonitorModel model(4);
    MonitorWindow window(&model);
    struct Step {
        int from; // the first ack's time; -1 clears
        int count;
        const char* span;
        const char* frames;
    };
    const Step steps[] = {
        {0, 2, "span 0.000 s, from 0.000 ms to 0.001 ms", "2 frames, 2 ok"},
        {2, 1, "span 0.000 s, from 0.000 ms to 0.002 ms", "3 frames, 3 ok"},
        {3, 3, "span 0.000 s, from 0.002 ms to 0.005 ms", "4 frames, 4 ok"},
        {-1, 0, "no records", nullptr},
        {9, 1, "span 0.000 s, from 0.009 ms to 0.009 ms", "1 frames, 1 ok"},
        {10, 9, "span 0.000 s, from 0.015 ms to 0.018 ms", "4 frames, 4 ok"},
    };
    for (const Step& step : steps) {
        if (step.from < 0) {
            model.Clear();
        } else {
            model.Append(Acks(step.count, step.from), 0);
        }
        const QStringList lines = window.StatisticsText().split('\n');
        QCOMPARE(lines[0], QString(step.span));
        if (step.frames != nullptr) QVERIFY2(lines[1].contains(step.frames), qPrintable(lines[1]));
    }
}

void MonitorWindowTest::filterByUnitDirectionKindAndVerdict_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("kinds");
    QTest::addColumn<int>("verdicts");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("headingShown"); // a good received heading appended later
    using K = MonitorFilter::Kinds;
    using V = MonitorFilter::Verdicts;
    const int rx = static_cast<int>(monitor::Direction::Rx);
    const int tx = static_cast<int>(monitor::Direction::Tx);
    // The rows: claim + bump factor command (tx), heading, spoilt heading,
    // acknowledge, noise (rx).
    QTest::newRow("everything") << -1 << -1 << int(K::All) << int(V::All) << 6 << true;
    QTest::newRow("sent") << -1 << tx << int(K::All) << int(V::All) << 2 << false;
    QTest::newRow("received") << -1 << rx << int(K::All) << int(V::All) << 4 << true;
    QTest::newRow("compass sensor") << int(CompassAddress) << -1 << int(K::All) << int(V::All) << 2 << true;
    // (The acknowledge, decoded on its own, has no command to follow.)
    QTest::newRow("attitude sensor") << int(AttitudeAddress) << -1 << int(K::All) << int(V::All) << 1
                                     << false;
    QTest::newRow("headings") << -1 << -1 << int(K::Heading) << int(V::All) << 2 << true;
    QTest::newRow("commands") << -1 << -1 << int(K::Commands) << int(V::All) << 1 << false;
    QTest::newRow("not ok") << -1 << -1 << int(K::All) << int(V::Bad) << 2 << false;
    QTest::newRow("good headings") << -1 << rx << int(K::Heading) << int(V::Ok) << 1 << true;
}

void MonitorWindowTest::filterByUnitDirectionKindAndVerdict() {
    QFETCH(int, unit);
    QFETCH(int, direction);
    QFETCH(int, kinds);
    QFETCH(int, verdicts);
    QFETCH(int, rows);
    QFETCH(bool, headingShown);
    MonitorModel model(100);
    model.Append(
        Decode(monitor::Direction::Tx, Transmission(AttitudeAddress, {AttitudeCommand, 9, 0x2C, 0x01})), 0);
    model.Append(
        Decode(monitor::Direction::Rx,
               Join({HeadingFrame, Spoilt(HeadingFrame), Frame(DisplayAddress, {MsgAck}), {0x01, 0x02}})),
        0);
    QCOMPARE(model.rowCount(), 6);
    MonitorFilter f;
    f.unit = unit;
    f.direction = direction;
    f.kinds = static_cast<MonitorFilter::Kinds>(kinds);
    f.verdicts = static_cast<MonitorFilter::Verdicts>(verdicts);
    model.SetFilter(f);
    QCOMPARE(model.rowCount(), rows);
    // Rows that come later pass the same filter.
    model.Append(Decode(monitor::Direction::Rx, HeadingFrame), 0);
    QCOMPARE(model.rowCount(), rows + (headingShown ? 1 : 0));
}

void MonitorWindowTest::theKindItemsTakeEveryFormOfTheirKind() {
    MonitorModel model(100);
    // Received: noise, two attitude forms (16 and 7 bytes), a heading too
    // short and one with tilt, raw data, an acknowledge, a message of no
    // known id, and a frame cut short before its body. Sent: the claim
    // byte with a bump factor command, and a command body that fits no kind.
    model.Append(
        Decode(monitor::Direction::Rx,
               Join({{0x01, 0x02},
                     Frame(DisplayAddress, {MsgAttitude, 0, 1, 0, 2, 0, 0, 0, 3, 0, 1, 0, 0x2C, 1, 0, 0}),
                     Frame(DisplayAddress, {MsgAttitude, 1, 0, 2, 0, 0, 0}),
                     Frame(DisplayAddress, {MsgCompassHeading, 0x2C}),
                     HeadingFrame,
                     Frame(DisplayAddress, {MsgCompassRaw, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}),
                     Frame(DisplayAddress, {MsgAck}),
                     Frame(DisplayAddress, {99}),
                     {0x82, DisplayAddress}})),
        0);
    model.Append(
        Decode(monitor::Direction::Tx, Join({Transmission(AttitudeAddress, {AttitudeCommand, 9, 0x2C, 0x01}),
                                             Frame(AttitudeAddress, {AttitudeCommand, 99})})),
        0);
    MonitorWindow window(&model);
    QCOMPARE(model.rowCount(), 12);
    const std::pair<const char*, int> items[] = {
        {"All kinds", 12},       {"attitude", 2},    {"heading", 2},
        {"raw magnetometer", 1}, {"acknowledge", 1}, {"commands", 2},
        {"claim byte", 1},       {"noise", 1},       {"other", 2},
    };
    QCOMPARE(window.KindFilter->count(), int(std::size(items)));
    for (const auto& [item, rows] : items) {
        const int index = window.KindFilter->findText(QString::fromUtf8(item));
        QVERIFY2(index >= 0, item);
        window.KindFilter->setCurrentIndex(index);
        QVERIFY2(model.rowCount() == rows,
                 qPrintable(QString("%1: %2 rows").arg(item).arg(model.rowCount())));
    }
    // The rare ones: the fragment and the unknown message.
    window.KindFilter->setCurrentIndex(window.KindFilter->findText("other"));
    QCOMPARE(model.Text(0, MonitorModel::Kind), QString("unknown message"));
    QCOMPARE(model.Text(1, MonitorModel::Kind), QString("fragment"));
}

void MonitorWindowTest::theUnitItemsAreTheNamedUnits() {
    MonitorModel model(10);
    MonitorWindow window(&model);
    // The addresses of the line: attitude sensor 230, compass sensor 228,
    // display 229, every unit 255.
    const std::pair<const char*, int> items[] = {
        {"All units", -1}, {"attitude sensor", 230}, {"compass sensor", 228},
        {"display", 229},  {"broadcast", 255},
    };
    QCOMPARE(window.UnitFilter->count(), int(std::size(items)));
    for (int i = 0; i < window.UnitFilter->count(); ++i) {
        QCOMPARE(window.UnitFilter->itemText(i), QString::fromUtf8(items[i].first));
        QCOMPARE(window.UnitFilter->itemData(i).toInt(), items[i].second);
    }
}

void MonitorWindowTest::clockTextIsTheTimeOfDay_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("from"); // msecs since the epoch, UTC
    QTest::newRow("UTC, the epoch") << QByteArray("UTC0") << qint64{-3'000};
    QTest::newRow("UTC, a day-long session") << QByteArray("UTC0") << qint64{86'399'000};
    // Summer time begins at 01:00 UTC, on the hour...
    QTest::newRow("Berlin, spring") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << qint64{1'774'745'997'000};
    QTest::newRow("Berlin, autumn") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << qint64{1'792'890'000'000};
    // ...and where the offset is half an hour off the hour, at a half hour.
    QTest::newRow("Lord Howe, spring")
        << QByteArray("<+1030>-10:30<+11>-11,M10.1.0,M4.1.0") << qint64{1'791'041'400'000 - 3'000};
    QTest::newRow("Kathmandu") << QByteArray("<+0545>-5:45") << qint64{1'767'225'600'000};
}

void MonitorWindowTest::clockTextIsTheTimeOfDay() {
    QFETCH(QByteArray, zone);
    QFETCH(qint64, from);
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
    ClockText clock;
    // Steps of a second and a half through the minutes around the moment,
    // as a session's rows come, against the time zone asked each time.
    for (qint64 msecs = from - 90'000; msecs < from + 90'000; msecs += 1'499) {
        const QDateTime expected = QDateTime::fromMSecsSinceEpoch(msecs);
        QCOMPARE(clock.Local(msecs), expected.toString(QStringLiteral("hh:mm:ss.zzz")));
        QCOMPARE(ClockText::Utc(msecs), expected.toUTC().toString(QStringLiteral("hh:mm:ss.zzz")));
    }
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}

void MonitorWindowTest::savesAsTraceAndCsv() {
    MonitorModel model(100);
    model.Append(Decode(monitor::Direction::Tx, Transmission(AttitudeAddress, {AttitudeCommand, 12}), 1500),
                 0);
    model.Append(Decode(monitor::Direction::Rx, Join({HeadingFrame, Spoilt(HeadingFrame)}), 2000), 0);
    MonitorWindow window(&model);
    QTemporaryDir dir;
    QString error;

    QVERIFY2(window.SaveTrace(dir.filePath("run.trace"), &error), qPrintable(error));
    QFile trace(dir.filePath("run.trace"));
    QVERIFY(trace.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(trace.readAll()).split('\n', Qt::SkipEmptyParts);
    int records = 0;
    for (const QString& line : lines) {
        monitor::TraceEntry entry;
        std::string why;
        const monitor::TraceLineType type = monitor::ParseTraceLine(line.toStdString(), entry, why);
        QVERIFY2(type != monitor::TraceLineType::Bad, qPrintable(line));
        if (type != monitor::TraceLineType::Record) continue;
        QCOMPARE(entry.time, model.RecordAt(records).time);
        QCOMPARE(entry.bytes, model.RecordAt(records).bytes);
        ++records;
    }
    QCOMPARE(records, 4);
    // The heading names the origin of the times, as every trace's does.
    QCOMPARE(lines[0] + '\n' + lines[1] + '\n',
             QString::fromStdString(monitor::TraceHeading("the window's Connect")));
    QVERIFY(lines[1].contains("from the window's Connect;"));
    QVERIFY(lines[4].startsWith("2.000 rx 82 E5 04 32 2C 01 02 59 83 # "));

    QVERIFY2(window.SaveCsv(dir.filePath("run.csv"), &error), qPrintable(error));
    QFile csv(dir.filePath("run.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[0], QString("Time,ms,Dir,From → To,Kind,Verdict,Meaning,Bytes"));
    // Row 3 is the good heading, received at 2 ms (rows 1 and 2 are the
    // claim byte and the command sent at 1.5 ms).
    QCOMPARE(rows[3].section(',', 1, 1), QString("2.000"));
    // A field with a comma is quoted.
    QVERIFY(rows[3].contains("\"heading 300°, tilt mode 3D A\""));

    // A file that cannot be written: a reason, and the window goes on.
    QVERIFY(!window.SaveTrace(dir.filePath("no-such-folder/run.trace"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(model.rowCount(), 4);
}

void MonitorWindowTest::aDayLongSessionsTimesFitTheirColumns() {
    MonitorModel model(10);
    model.Append(Decode(monitor::Direction::Rx, HeadingFrame, 86'399'999'999), 0);
    MonitorWindow window(&model);
    for (int column : {int(MonitorModel::Time), int(MonitorModel::SinceConnect)}) {
        const QString text = model.Text(0, column);
        // The delegate leaves 3 pixels either side.
        QVERIFY2(window.Table->fontMetrics().horizontalAdvance(text) + 6 <= window.Table->columnWidth(column),
                 qPrintable(text));
    }
}

void MonitorWindowTest::theBytesShowBeforeTheMeaningAtTheWindowsSize() {
    MonitorModel model(100);
    MonitorWindow window(&model);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The rows of a usual line, the longest first: an attitude message with
    // its turn rate, as zeph-sensors --form 18 sends it, then a heading, a
    // spoilt heading and a command.
    const std::vector<u8> attitude =
        Frame(DisplayAddress, {MsgAttitude, 4, 0x10, 0x00, 0xF6, 0xFF, 0, 0, 0x05, 0x00, 0x01, 0, 0x2C, 0x01,
                               0, 0, 0x32, 0x00});
    model.Append(Decode(monitor::Direction::Rx, Join({attitude, HeadingFrame, Spoilt(HeadingFrame)})), 0);
    model.Append(Decode(monitor::Direction::Tx, Transmission(CompassAddress, {CompassCommand, 1})), 0);
    model.Publish();
    QCOMPARE(model.rowCount(), 5);
    QHeaderView* header = window.Table->horizontalHeader();
    QVERIFY(header->visualIndex(MonitorModel::Bytes) < header->visualIndex(MonitorModel::Meaning));
    // Every column before the meaning holds its texts whole (the delegate
    // leaves 3 pixels either side), but a command's kind, which names the
    // command in full...
    const QFontMetrics metrics = window.Table->fontMetrics();
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < MonitorModel::ColumnCount; ++column) {
            if (column == MonitorModel::Meaning) continue;
            if (column == MonitorModel::Kind && model.RecordAt(row).kind == monitor::Kind::Command) continue;
            const QString text = model.Text(row, column);
            QVERIFY2(metrics.horizontalAdvance(text) + 6 <= window.Table->columnWidth(column),
                     qPrintable(text));
        }
    // ...and the bytes end inside the view, the meaning starting in it too.
    const int viewWidth = window.Table->viewport()->width();
    QVERIFY2(header->sectionViewportPosition(MonitorModel::Bytes) +
                     header->sectionSize(MonitorModel::Bytes) <=
                 viewWidth,
             qPrintable(QStringLiteral("bytes end at %1 of %2")
                            .arg(header->sectionViewportPosition(MonitorModel::Bytes) +
                                 header->sectionSize(MonitorModel::Bytes))
                            .arg(viewWidth)));
    QVERIFY(header->sectionViewportPosition(MonitorModel::Meaning) < viewWidth);
    // The saved columns keep their order.
    QVERIFY(window.CsvText().startsWith("Time,ms,Dir,From → To,Kind,Verdict,Meaning,Bytes"));
}

void MonitorWindowTest::aLongerFrameWidensTheBytesUpToTheirMost() {
    MonitorModel model(100);
    MonitorWindow window(&model);
    const QFontMetrics metrics = window.Table->fontMetrics();
    const auto frameOf = [](int bytes) {
        // Five bytes of framing around the message.
        return Frame(DisplayAddress, std::vector<u8>(static_cast<std::size_t>(bytes - 5), 0xDD));
    };
    // Wider than the attitude frame the column opens with: it widens to hold
    // the bytes whole (the delegate leaves 3 pixels either side)...
    model.Append(Decode(monitor::Direction::Rx, frameOf(28)), 0);
    QCOMPARE(model.RecordAt(0).bytes.size(), std::size_t{28});
    const int wide = window.Table->columnWidth(MonitorModel::Bytes);
    QVERIFY2(metrics.horizontalAdvance(model.Text(0, MonitorModel::Bytes)) + 6 <= wide,
             qPrintable(model.Text(0, 7)));
    // ...but a long frame's bytes do not take the meaning's room: the
    // column holds some 32 of them.
    model.Append(Decode(monitor::Direction::Rx, frameOf(60)), 0);
    const int most = window.Table->columnWidth(MonitorModel::Bytes);
    QVERIFY(most > wide);
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("DD ").repeated(34)) > most);
}

void MonitorWindowTest::cellsLookAsTheirTextsLaidOutInTheCell() {
    MonitorModel model(100);
    model.Append(Decode(monitor::Direction::Rx, Join({HeadingFrame, Spoilt(HeadingFrame)})), 0);
    model.Append(Decode(monitor::Direction::Tx, Transmission(CompassAddress, {CompassCommand, 1})), 0);
    MonitorWindow window(&model);
    QAbstractItemDelegate* delegate = window.Table->itemDelegate();
    const QFont font = window.Table->font();
    // Each cell at its column's width and cut short, selected and not: the
    // pixels of its text laid out by the painter in the cell, clipped to it.
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < MonitorModel::ColumnCount; ++column)
            for (const int width : {window.Table->columnWidth(column), 30})
                for (const bool selected : {false, true}) {
                    QStyleOptionViewItem option;
                    option.initFrom(window.Table);
                    option.rect = QRect(5, 4, width, 19);
                    if (selected) option.state |= QStyle::State_Selected;
                    const QModelIndex index = model.index(row, column);
                    QImage drawn(width + 20, 27, QImage::Format_RGB32);
                    QImage expected = drawn;
                    drawn.fill(Qt::white);
                    expected.fill(Qt::white);
                    {
                        QPainter painter(&drawn);
                        painter.setFont(font);
                        delegate->paint(&painter, option, index);
                    }
                    {
                        // The same background and colour, from the delegate's own picture.
                        QPainter painter(&expected);
                        painter.setFont(font);
                        painter.drawImage(
                            option.rect.topLeft(),
                            drawn.copy(option.rect.x(), option.rect.y(), 1, 19).scaled(width, 19));
                        painter.setPen(selected ? option.palette.highlightedText().color()
                                       : column == MonitorModel::Verdict && row == 1
                                           ? QColor(176, 0, 0)
                                           : option.palette.text().color());
                        painter.drawText(option.rect.adjusted(3, 0, -3, 0),
                                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                                         model.Text(row, column));
                    }
                    QVERIFY2(drawn == expected, qPrintable(QStringLiteral("row %1, column %2, %3 wide%4: %5")
                                                               .arg(row)
                                                               .arg(column)
                                                               .arg(width)
                                                               .arg(selected ? ", selected" : "")
                                                               .arg(model.Text(row, column))));
                }
}

void MonitorWindowTest::healthWarnsOfASilentSensorAndRecovers() {
    monitor::LinkHealth health;
    const auto attitude =
        Decode(monitor::Direction::Rx, Frame(DisplayAddress, {MsgAttitude, 0, 0, 0, 0, 0, 0}))[0];
    const auto heading = Decode(monitor::Direction::Rx, HeadingFrame)[0];
    auto at = [](monitor::Record r, monitor::Micros t) {
        r.time = t;
        return r;
    };
    // Before any data: both silent once a second has gone by.
    QCOMPARE(QString::fromStdString(health.Line(500'000)),
             QString("attitude: waiting · compass: waiting · 0 bad"));
    QCOMPARE(QString::fromStdString(health.Line(1'500'000)),
             QString("no data from either sensor for 1 s · 0 bad"));
    // Both send ten a second until 1 s; then only the attitude sensor.
    for (monitor::Micros t = 100'000; t <= 1'000'000; t += 100'000) {
        health.Take(at(attitude, t));
        health.Take(at(heading, t));
    }
    QCOMPARE(QString::fromStdString(health.Line(1'000'000)),
             QString("attitude 10/s 0.0 s · compass 10/s 0.0 s · 0 bad"));
    monitor::Micros fed = 1'000'000;
    auto attitudeUntil = [&](monitor::Micros until) {
        for (; fed + 100'000 <= until; fed += 100'000)
            health.Take(at(attitude, fed + 100'000));
    };
    // Silent for 1.1 s is warned of: well within two seconds of its last frame.
    attitudeUntil(2'000'000);
    QVERIFY(!QString::fromStdString(health.Line(2'000'000)).contains("no data"));
    attitudeUntil(2'100'001);
    // The warning leads: the status bar cuts a long line at its right end.
    QCOMPARE(QString::fromStdString(health.Line(2'100'001)),
             QString("no data from the compass sensor for 1 s · attitude 10/s 0.0 s · 0 bad"));
    attitudeUntil(4'000'000);
    QVERIFY(
        QString::fromStdString(health.Line(4'000'000)).contains("no data from the compass sensor for 3 s"));
    // Bad frames count; a good one from the compass ends the warning.
    health.Take(at(Decode(monitor::Direction::Rx, Spoilt(HeadingFrame))[0], 4'000'000));
    health.Take(at(heading, 4'000'000));
    QCOMPARE(QString::fromStdString(health.Line(4'060'000)),
             QString("attitude 10/s 0.1 s · compass 1/s 0.1 s · 1 bad"));
    // Both silent: one warning, for the shorter silence.
    QCOMPARE(QString::fromStdString(health.Line(6'500'000)),
             QString("no data from either sensor for 2 s · 1 bad"));
    health.Take(at(attitude, 6'500'000));
    QCOMPARE(QString::fromStdString(health.Line(6'600'000)),
             QString("no data from the compass sensor for 2 s · attitude 1/s 0.1 s · 1 bad"));
}

void MonitorWindowTest::healthGivesTheLineLoadOfTheLastSecond() {
    monitor::LinkHealth health;
    QCOMPARE(QString::fromStdString(health.LoadText(0)), QString("line 0 % / 0 %"));
    // 100 headings of 9 bytes a second: 900 bytes of 10 bits, 9000 of the
    // 19200 bits a second; and ten claim bytes a second from the display,
    // 100 bits.
    auto heading = Decode(monitor::Direction::Rx, HeadingFrame)[0];
    auto claim = Decode(monitor::Direction::Tx, {DisplayAddress})[0];
    QCOMPARE(heading.bytes.size(), std::size_t(9));
    for (int i = 1; i <= 200; ++i) {
        heading.time = i * 10'000;
        health.Take(heading);
        if (i % 10 == 0) {
            claim.time = heading.time;
            health.Take(claim);
        }
    }
    QCOMPARE(health.Load(monitor::Direction::Rx, 2'000'000), 9000.0 / 19200);
    QCOMPARE(health.Load(monitor::Direction::Tx, 2'000'000), 100.0 / 19200);
    QCOMPARE(QString::fromStdString(health.LoadText(2'000'000)), QString("line 47 % / 1 %"));
    // Half a second later, half of them are older than a second.
    QCOMPARE(QString::fromStdString(health.LoadText(2'500'000)), QString("line 23 % / 0 %"));
    QCOMPARE(QString::fromStdString(health.LoadText(3'000'000)), QString("line 0 % / 0 %"));
}

// Both directions share the one wire: 200 headings of 9 bytes a second
// take 18,000 of its 19,200 bits (94 %), and with 25 claim bytes from the
// display (250 bits) 95 %, full; 201 headings alone are 94 % still.
void MonitorWindowTest::healthSaysWhenTheLineIsFull() {
    const struct {
        int headings;
        int claims;
        const char* text;
    } cases[] = {
        {200, 0, "line 94 % / 0 %"},
        {200, 25, "line 94 % / 1 % · full"},
        {201, 0, "line 94 % / 0 %"},
        {214, 0, "line 100 % / 0 % · full"},
    };
    for (const auto& c : cases) {
        monitor::LinkHealth health;
        auto heading = Decode(monitor::Direction::Rx, HeadingFrame)[0];
        auto claim = Decode(monitor::Direction::Tx, {DisplayAddress})[0];
        for (int i = 0; i < c.headings; ++i) {
            heading.time = 1'000'000 + i * 1'000'000 / c.headings;
            health.Take(heading);
        }
        for (int i = 0; i < c.claims; ++i) {
            claim.time = 1'000'000 + i * 1'000'000 / c.claims;
            health.Take(claim);
        }
        QCOMPARE(QString::fromStdString(health.LoadText(1'999'999)), QString::fromUtf8(c.text));
    }
}

void MonitorWindowTest::theBriefHealthLineLeavesOutTheAges() {
    // The status bar's line: the same warnings first, the same counts, no ages.
    monitor::LinkHealth health;
    const auto attitude =
        Decode(monitor::Direction::Rx, Frame(DisplayAddress, {MsgAttitude, 0, 0, 0, 0, 0, 0}))[0];
    const auto heading = Decode(monitor::Direction::Rx, HeadingFrame)[0];
    const auto spoilt = Decode(monitor::Direction::Rx, Spoilt(HeadingFrame))[0];
    auto take = [&](monitor::Record r, monitor::Micros t) {
        r.time = t;
        health.Take(r);
    };
    QCOMPARE(QString::fromStdString(health.BriefLine(500'000)),
             QString("attitude: waiting · compass: waiting · 0 bad"));
    // Both ten a second until 1 s, and a spoilt heading; then the attitude alone.
    struct Case {
        monitor::Micros attitudeUntil, now;
        const char* brief;
    };
    const Case cases[] = {
        {1'000'000, 1'050'000, "attitude 10/s · compass 10/s · 1 bad"},
        {2'500'000, 2'500'000, "no data from the compass sensor for 1 s · attitude 10/s · 1 bad"},
        {2'500'000, 5'000'000, "no data from either sensor for 2 s · 1 bad"},
    };
    monitor::Micros fed = 0;
    for (const Case& c : cases) {
        for (; fed < c.attitudeUntil; fed += 100'000) {
            const monitor::Micros t = fed + 100'000;
            take(attitude, t);
            if (t <= 1'000'000) take(heading, t);
            if (t == 1'000'000) take(spoilt, t);
        }
        QCOMPARE(QString::fromStdString(health.BriefLine(c.now)), QString(c.brief));
    }
}

void MonitorWindowTest::theSendFieldsExamplesAreCommandsASensorTakes() {
    // The field's examples, sent from the display, are what a user would
    // send: a command a sensor takes, which the health line counts as good,
    // and a frame spoilt on purpose, the one the health counts as bad.
    MonitorModel model;
    MonitorWindow window(&model, nullptr);
    const QStringList examples = window.SendBar->SendEdit->placeholderText().split(QStringLiteral(" · "));
    QVERIFY2(examples.size() >= 3, qPrintable(examples.join('|')));
    bool sawBad = false;
    for (const QString& example : examples) {
        monitor::Bytes bytes;
        std::string error;
        QVERIFY2(monitor::ParseSendText(example.toStdString(), bytes, error), qPrintable(example));
        const bool spoilt = example.contains(QStringLiteral("badframe"));
        sawBad = sawBad || spoilt;
        monitor::LinkHealth health;
        const std::vector<monitor::Record> records = Decode(monitor::Direction::Tx, bytes);
        QVERIFY2(!records.empty(), qPrintable(example));
        for (const monitor::Record& r : records) {
            health.Take(r);
            QVERIFY2(r.kind == monitor::Kind::Command, qPrintable(example));
            QVERIFY2(r.from == DisplayAddress, qPrintable(example));
            QVERIFY2(r.to == AttitudeAddress || r.to == CompassAddress, qPrintable(example));
            QCOMPARE(r.verdict, spoilt ? monitor::Verdict::BadChecksum : monitor::Verdict::Ok);
        }
        QCOMPARE(health.BadFrames(), spoilt ? records.size() : 0u);
    }
    QVERIFY(sawBad);
}

QTEST_MAIN(MonitorWindowTest)
#include "monitor_window_test.moc"
