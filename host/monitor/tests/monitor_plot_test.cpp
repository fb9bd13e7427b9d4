// The link monitor's plot on the offscreen platform: the values of a small
// trace drawn where their times and values fall, the cursor selecting the
// frame under it and following the table's selection, and the live plot
// following the newest records and forgetting the ones gone.
#include <QtTest>
#include <QtWidgets>
#include <chrono>
#include <cmath>

#include "core/state.h"
#include "host/monitor/monitor_model.h"
#include "host/monitor/monitor_plot.h"
#include "host/monitor/monitor_window.h"
#include "host/monitor/trace_window.h"
#include "link/tests/test_frames.h"
#include "monitor/decoder.h"
#include "monitor/trace.h"
#include "simulation/sensor_pair.h"

using namespace zeph;
using namespace zeph::host;
using monitor::Micros;
using monitor::Quantity;
using zeph::test::Frame;

namespace {

// A full attitude frame with the turn rate: bank, pitch, slip, G (1/256 g),
// heading, turn rate, each as the sensor sends it (65535 less for below 0).
std::vector<u8> Attitude(int bank, int pitch, int slip, int g, int heading, int turn) {
    const auto word = [](int v) { return static_cast<unsigned>(v < 0 ? v + 65535 : v); };
    const auto lo = [&](int v) { return static_cast<u8>(word(v) & 0xFF); };
    const auto hi = [&](int v) { return static_cast<u8>(word(v) >> 8); };
    return Frame(DisplayAddress, {55, 0, lo(bank), hi(bank), lo(pitch), hi(pitch), 0, 0,
                                  static_cast<u8>(slip < 0 ? slip + 255 : slip), lo(g), hi(g), 0, lo(heading),
                                  hi(heading), 0, 0, lo(turn), hi(turn)});
}

std::vector<u8> Heading(int degrees) {
    return Frame(DisplayAddress, {50, static_cast<u8>(degrees & 0xFF), static_cast<u8>(degrees >> 8), 2});
}

struct Timed {
    Micros time;
    std::vector<u8> bytes;
};

std::vector<monitor::Record> Records(const std::vector<Timed>& frames) {
    monitor::Decoder decoder;
    std::vector<monitor::Record> records;
    for (const Timed& f : frames)
        decoder.Feed(monitor::Direction::Rx, f.time, f.bytes.data(), f.bytes.size(), records);
    decoder.Finish(records);
    return records;
}

// Two seconds of the line: attitude frames at 0, 1 and 2 s (pitch 0, 10, 20;
// bank 30, -30, 0; G 1, 1.5, 2; turn rate -4, 0, 4; slip 0, -20, 20), an
// acknowledge at 0.2 s and compass headings at 0.5 and 1.5 s.
const std::vector<Timed> TwoSeconds = {
    {0, Attitude(30, 0, 0, 256, 100, -4)},
    {200'000, Frame(DisplayAddress, {10})},
    {500'000, Heading(90)},
    {1'000'000, Attitude(-30, 10, -20, 384, 100, 0)},
    {1'500'000, Heading(270)},
    {2'000'000, Attitude(0, 20, 20, 512, 100, 4)},
};

// Compass headings a second apart from 0 s.
std::vector<Timed> CompassHeadings(int first, int second, int third) {
    return {{0, Heading(first)}, {1'000'000, Heading(second)}, {2'000'000, Heading(third)}};
}

bool LaneColourNear(const QImage& image, QPoint at, Quantity q) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.valid(p) && QColor(image.pixel(p)) == MonitorPlot::LaneColour(q)) return true;
        }
    return false;
}

// Where a point lies by the plot's own word: its time share of the view
// across the lane's area, its value's share of the lane's range up it.
QPoint Where(const MonitorPlot& plot, Quantity q, Micros t, double v) {
    const QRect area = plot.LaneArea(q);
    const auto [lo, hi] = plot.LaneRange(q);
    const double across =
        static_cast<double>(t - plot.ViewBegin()) / static_cast<double>(plot.ViewEnd() - plot.ViewBegin());
    return {area.left() + static_cast<int>(std::lround(across * (area.width() - 1))),
            area.bottom() - static_cast<int>(std::lround((v - lo) / (hi - lo) * (area.height() - 1)))};
}

MonitorModel& ModelOf(MonitorWindow& window) {
    return *qobject_cast<MonitorModel*>(window.Table->model());
}

QString WriteTrace(const QTemporaryDir& dir, const QString& name,
                   const std::vector<monitor::Record>& records) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(monitor::TraceHeading("the test's start").c_str());
    for (const monitor::Record& r : records)
        file.write((monitor::TraceLine(r) + "\n").c_str());
    return path;
}

} // namespace

class MonitorPlotTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ResetAllState(); }

    void eachValueIsDrawnWhereItsTimeAndValueFall();
    void theCursorSelectsTheFrameUnderItAndFollowsTheTable();
    void liveThePlotFollowsTheNewestAndForgetsWhatIsGone();
    void aHeadingThroughNorthLeavesAtOneEdgeAndComesBackAtTheOther();
    void aPictureOfThePlotForTheDocs();
};

void MonitorPlotTest::eachValueIsDrawnWhereItsTimeAndValueFall() {
    MonitorModel model;
    model.Append(Records(TwoSeconds), 0);
    MonitorPlot plot(&model);
    plot.resize(640, 420);
    plot.CatchUp();
    // Not following: the whole of it.
    QCOMPARE(plot.ViewBegin(), Micros(0));
    QCOMPARE(plot.ViewEnd(), Micros(2'000'000));
    const struct {
        Quantity q;
        double lo, hi;
        std::vector<std::pair<Micros, double>> points;
    } lanes[] = {
        {Quantity::Pitch, 0, 20, {{0, 0}, {1'000'000, 10}, {2'000'000, 20}}},
        {Quantity::Bank, -30, 30, {{0, 30}, {1'000'000, -30}, {2'000'000, 0}}},
        {Quantity::Slip, -20, 20, {{0, 0}, {1'000'000, -20}, {2'000'000, 20}}},
        {Quantity::Turn, -4, 4, {{0, -4}, {1'000'000, 0}, {2'000'000, 4}}},
        // The attitude sensor's heading until the compass's first.
        {Quantity::Heading, 90, 270, {{0, 100}, {500'000, 90}, {1'500'000, 270}}},
        {Quantity::G, 1, 2, {{0, 1}, {1'000'000, 1.5}, {2'000'000, 2}}},
    };
    const QImage image = plot.grab().toImage();
    for (const auto& lane : lanes) {
        const QString name = QString::fromUtf8(monitor::QuantityName(lane.q).data());
        QCOMPARE(plot.LaneRange(lane.q), std::make_pair(lane.lo, lane.hi));
        for (const auto& [t, v] : lane.points) {
            const QPoint at = Where(plot, lane.q, t, v);
            QVERIFY2(LaneColourNear(image, at, lane.q), qPrintable(QStringLiteral("%1 %2 at %3 s, (%4, %5)")
                                                                       .arg(name)
                                                                       .arg(v)
                                                                       .arg(t / 1e6)
                                                                       .arg(at.x())
                                                                       .arg(at.y())));
        }
        // Lanes keep to their own rows: none is drawn in another's area.
        for (const auto& other : lanes) {
            if (other.q == lane.q) continue;
            const QRect area = plot.LaneArea(other.q);
            for (int x = area.left(); x <= area.right(); x += 7)
                for (int y = area.top(); y <= area.bottom(); y += 3)
                    QVERIFY2(QColor(image.pixel(x, y)) != MonitorPlot::LaneColour(lane.q), qPrintable(name));
        }
    }
    // A lane between its points runs straight: pitch at 0.5 s is 5.
    QVERIFY(LaneColourNear(image, Where(plot, Quantity::Pitch, 500'000, 5), Quantity::Pitch));
    QVERIFY(!LaneColourNear(image, Where(plot, Quantity::Pitch, 500'000, 15), Quantity::Pitch));
}

void MonitorPlotTest::theCursorSelectsTheFrameUnderItAndFollowsTheTable() {
    QTemporaryDir dir;
    const QString path = WriteTrace(dir, QStringLiteral("two.trace"), Records(TwoSeconds));
    QString error;
    std::unique_ptr<MonitorWindow> window(OpenTraceWindow(path, nullptr, &error));
    QVERIFY2(window != nullptr, qPrintable(error));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    MonitorPlot& plot = *window->Plot;
    QVERIFY(plot.isVisible() && window->Statistics->isVisible());
    // The table keeps room for ten rows above them.
    QVERIFY2(window->Table->viewport()->height() >=
                 10 * window->Table->verticalHeader()->defaultSectionSize(),
             qPrintable(QString::number(window->Table->viewport()->height())));
    const MonitorModel& model = ModelOf(*window);
    const auto rowTime = [&] { return model.RecordAt(window->Table->currentIndex().row()).time; };
    const auto xOf = [&](Micros t) { return Where(plot, Quantity::Pitch, t, 0).x(); };
    // A click picks the nearest frame that plots: a little past 1 s, the
    // attitude frame at 1 s; nearer 1.5 s, the heading; by the acknowledge at
    // 0.2 s, the attitude frame at 0, since an acknowledge plots nothing.
    const std::pair<Micros, Micros> clicks[] = {
        {1'100'000, 1'000'000}, {1'400'000, 1'500'000}, {200'000, 0}, {1'900'000, 2'000'000}};
    for (const auto& [at, frame] : clicks) {
        QTest::mouseClick(&plot, Qt::LeftButton, {},
                          QPoint(xOf(at), plot.LaneArea(Quantity::Bank).center().y()));
        QCOMPARE(rowTime(), frame);
        QCOMPARE(model.RecordOfSequence(plot.CursorSeq()).time, frame);
    }
    // A drag moves the cursor and the selection with it.
    QTest::mousePress(&plot, Qt::LeftButton, {}, QPoint(xOf(0), 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(xOf(1'000'000), 20),
                     plot.mapToGlobal(QPointF(xOf(1'000'000), 20)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&plot, &move);
    QCOMPARE(rowTime(), Micros(1'000'000));
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, QPoint(xOf(1'000'000), 20));
    // The table's row, chosen by hand, puts the cursor on its frame.
    window->Table->selectRow(4);
    QCOMPARE(plot.CursorSeq(), model.SequenceAt(4));
    QCOMPARE(model.RecordAt(4).time, Micros(1'500'000));
    // Headings only: a click at the attitude frame of 1 s selects the row
    // shown next, the heading at 1.5 s.
    window->KindFilter->setCurrentIndex(window->KindFilter->findText("heading"));
    QCOMPARE(model.rowCount(), 2);
    QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint(xOf(1'000'000), 20));
    QCOMPARE(rowTime(), Micros(1'500'000));
}

void MonitorPlotTest::liveThePlotFollowsTheNewestAndForgetsWhatIsGone() {
    MonitorModel model(5);
    MonitorWindow window(&model);
    window.PlotButton->setChecked(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MonitorPlot& plot = *window.Plot;
    // While the window shows, records wait for its publish, a few times a second.
    model.Append(Records(TwoSeconds), 0);
    QVERIFY(plot.Series().Empty());
    model.Publish();
    // Six records, five kept: the first attitude frame is gone. Following,
    // the view ends at the newest and shows the last minute.
    QCOMPARE(plot.Series().First(), Micros(500'000));
    QCOMPARE(plot.Series().Count(Quantity::Pitch), std::size_t(2));
    QCOMPARE(plot.ViewEnd(), Micros(2'000'000));
    QCOMPARE(plot.ViewEnd() - plot.ViewBegin(), Micros(60'000'000));
    // Paused, the plot holds still as the table does.
    window.PauseButton->setChecked(true);
    model.Append(Records({{3'000'000, Attitude(0, 30, 0, 256, 0, 0)}}), 0);
    model.Publish();
    QCOMPARE(plot.Series().Count(Quantity::Pitch), std::size_t(2));
    window.PauseButton->setChecked(false);
    // The acknowledge made room: 1, 2 and 3 s.
    QCOMPARE(plot.Series().Count(Quantity::Pitch), std::size_t(3));
    QCOMPARE(plot.Series().All().back().Value(Quantity::Pitch), 30.0);
    QCOMPARE(plot.ViewEnd(), Micros(3'000'000));
    // Not following, the view stays where it is.
    window.FollowBox->setChecked(false);
    model.Append(Records({{4'000'000, Attitude(0, 40, 0, 256, 0, 0)}}), 0);
    model.Publish();
    QCOMPARE(plot.ViewEnd(), Micros(3'000'000));
    QCOMPARE(plot.Series().Last(), Micros(4'000'000));
    // The heading of 0.5 s made room for it.
    QCOMPARE(plot.Series().First(), Micros(1'000'000));
    window.ClearButton->click();
    QVERIFY(plot.Series().Empty());
}

// An opened trace of a minute of the simulated pair's gentle flight, with a
// frame picked, at the size the window opens with; written to
// ZEPH_PLOT_PICTURE by host/tools/plot_picture.sh.
void MonitorPlotTest::aHeadingThroughNorthLeavesAtOneEdgeAndComesBackAtTheOther() {
    // Compass headings a second apart, turning through north one way or the
    // other, then on by ten degrees.
    const struct {
        const char* turn;
        int first, second, third;
    } turns[] = {{"right through north", 350, 10, 20}, {"left through north", 10, 350, 340}};
    for (const auto& turn : turns) {
        MonitorModel model;
        model.Append(Records(CompassHeadings(turn.first, turn.second, turn.third)), 0);
        MonitorPlot plot(&model);
        plot.resize(640, 420);
        plot.CatchUp();
        const QImage image = plot.grab().toImage();
        // No sweep back across the card through south...
        for (const int v : {90, 180, 270})
            QVERIFY2(!LaneColourNear(image, Where(plot, Quantity::Heading, 500'000, v), Quantity::Heading),
                     turn.turn);
        // ...while the turn after it is drawn as ever.
        QVERIFY2(LaneColourNear(image,
                                Where(plot, Quantity::Heading, 1'500'000, (turn.second + turn.third) / 2.0),
                                Quantity::Heading),
                 turn.turn);
    }
}

void MonitorPlotTest::aPictureOfThePlotForTheDocs() {
    const QString picture = qEnvironmentVariable("ZEPH_PLOT_PICTURE");
    if (picture.isEmpty()) QSKIP("ZEPH_PLOT_PICTURE is not set");
    sensors::PairSettings settings;
    settings.attitudeRate = 20;
    settings.headingRate = 5;
    const sensors::Clock::time_point start{};
    sensors::SensorPair pair(settings, start);
    monitor::Decoder decoder;
    std::vector<monitor::Record> records;
    for (int ms = 0; ms <= 60'000; ms += 5) {
        const sensors::Clock::time_point now = start + std::chrono::milliseconds(ms);
        pair.Stream(now, true);
        sensors::Bytes frame;
        while (pair.NextDue(now, frame))
            decoder.Feed(monitor::Direction::Rx, Micros(ms) * 1000, frame.data(), frame.size(), records);
    }
    decoder.Finish(records);
    QTemporaryDir dir;
    const QString path = WriteTrace(dir, QStringLiteral("flight.trace"), records);
    QString error;
    std::unique_ptr<MonitorWindow> window(OpenTraceWindow(path, nullptr, &error));
    QVERIFY2(window != nullptr, qPrintable(error));
    window->StatisticsButton->setChecked(false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const MonitorModel& model = ModelOf(*window);
    window->Table->selectRow(model.RowFrom(model.FirstSequence() + model.Kept() * 2 / 3));
    QApplication::processEvents();
    QVERIFY(window->grab().save(picture));
}

QTEST_MAIN(MonitorPlotTest)
#include "monitor_plot_test.moc"
