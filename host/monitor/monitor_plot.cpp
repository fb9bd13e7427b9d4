/*
 * Draws the values sent to the display as one lane per quantity over a shared time axis. CatchUp
 * pulls new records from the model into series_ by sequence number and lets go of those the model
 * dropped; it has to be called for new records to appear. SetView alone sets the span shown,
 * begin_ to end_, whether the call comes from following, zooming, panning or the cursor. Painting
 * only reads this state, turning times into pixels with X, and the mouse goes the other way with
 * TimeAt. Choosing a frame moves the cursor and emits FrameChosen.
 */
#include "host/monitor/monitor_plot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "host/monitor/monitor_model.h"

namespace zeph::host {
namespace {

using monitor::Micros;
using monitor::Quantity;
using Rows = monitor::ValueSeries::Rows;

// From the top lane to the bottom one: paintEvent takes the first and last as the ends of the
// cursor's line, while LaneArea places a lane by its enumerator's value.
constexpr Quantity Lanes[monitor::QuantityCount] = {Quantity::Pitch, Quantity::Bank,    Quantity::Slip,
                                                    Quantity::Turn,  Quantity::Heading, Quantity::G};

QString Text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString ValueText(Quantity q, double v) {
    // Degrees close up to the figure, other units stand apart.
    const std::string_view unit = monitor::QuantityUnit(q);
    const QString number = QString::number(v, 'f', q == Quantity::G ? 2 : 0);
    if (unit.empty() || unit == "°") return number + Text(unit);
    return number + QLatin1Char(' ') + Text(unit);
}

// The rows from t0 to t1.
std::pair<Rows::const_iterator, Rows::const_iterator> InView(const Rows& rows, Micros t0, Micros t1) {
    // Both ends count, and the rows must be in order of time: of rows at 10, 20, 20 and 30, a view
    // from 20 to 20 gets the two at 20.
    const auto first = std::lower_bound(rows.begin(), rows.end(), t0,
                                        [](const monitor::ValueRow& r, Micros t) { return r.time < t; });
    const auto last = std::upper_bound(first, rows.end(), t1,
                                       [](Micros t, const monitor::ValueRow& r) { return t < r.time; });
    return {first, last};
}

// A row with a value of q next to the view, looked for among a few rows, so
// that a lane's line leaves the view at its edges.
constexpr int RowsLookedAt = 256;

// Looks at the rows before from, not at from itself, and gives rows.end() when none has a value.
// The limit keeps a quantity that is seldom sent from costing a walk through the whole series.
Rows::const_iterator Before(const Rows& rows, Rows::const_iterator from, Quantity q) {
    for (int n = 0; n < RowsLookedAt && from != rows.begin(); ++n) {
        --from;
        if (from->Has(q)) return from;
    }
    return rows.end();
}

// Unlike Before, starts with from itself, which is the first row past the view when InView's end
// is passed in.
Rows::const_iterator After(const Rows& rows, Rows::const_iterator from, Quantity q) {
    for (int n = 0; n < RowsLookedAt && from != rows.end(); ++n, ++from)
        if (from->Has(q)) return from;
    return rows.end();
}

// A step of the time axis of at most a tenth of the span: 1, 2 or 5 times
// a power of ten microseconds.
Micros AxisStep(Micros span) {
    // Takes the first step that fits the span ten times or fewer, in whole steps. For 7 seconds,
    // 500,000 would fit 14 times, so the step is 1,000,000, which fits 7 times.
    for (Micros power = 1;; power *= 10)
        for (const Micros k : {1, 2, 5})
            if (span / (k * power) <= 10) return k * power;
}

QString AxisText(Micros t, Micros step) {
    // As many decimals as the step needs: with a step of 50,000 the time 1,250,000 reads "1.25 s".
    const int decimals = step >= 1'000'000 ? 0 : step >= 100'000 ? 1 : step >= 10'000 ? 2 : 3;
    return QString::number(static_cast<double>(t) / 1e6, 'f', decimals) + QStringLiteral(" s");
}

} // namespace

MonitorPlot::MonitorPlot(MonitorModel* model, QWidget* owner) : QWidget(owner), model_(model) {
    setObjectName(QStringLiteral("Plot"));
    setMinimumHeight(monitor::QuantityCount * 16 + AxisHeight);
    setToolTip(QStringLiteral("The values the display was sent, against time. Click or drag to pick the "
                              "frame under the pointer; the wheel zooms, with Shift it moves; a double "
                              "click shows everything kept"));
    // Qt then does not clear the background first, so paintEvent must fill the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize MonitorPlot::sizeHint() const {
    return {900, 300};
}

QColor MonitorPlot::LaneColour(Quantity q) {
    switch (q) {
    case Quantity::Pitch: return {0, 90, 200};
    case Quantity::Bank: return {200, 60, 0};
    case Quantity::Slip: return {0, 140, 60};
    case Quantity::Turn: return {150, 0, 160};
    case Quantity::Heading: return {0, 130, 150};
    case Quantity::G: return {120, 90, 0};
    }
    return Qt::black;
}

void MonitorPlot::CatchUp() {
    bool changed = false;
    // The oldest records go beyond the model's bound, or all on Clear.
    const std::uint64_t first = model_->FirstSequence();
    if (first > keptFrom_) {
        series_.DropBefore(first);
        keptFrom_ = first;
        // Records may be dropped before they were taken. Reading on from the old number would ask
        // the model for records it no longer has.
        takenTo_ = std::max(takenTo_, first);
        changed = true;
    }
    const std::uint64_t end = model_->EndSequence();
    if (takenTo_ < end) changed = true;
    for (; takenTo_ < end; ++takenTo_)
        series_.Take(model_->RecordOfSequence(takenTo_), takenTo_);
    if (!changed) return;
    // The cursor's record is gone, and its sequence number can no longer be looked up.
    if (hasCursor_ && cursorSeq_ < first) hasCursor_ = false;
    if (series_.Empty()) {
        // The next value to come then chooses a view afresh: LiveSpan when following, everything
        // otherwise. A view already set is left alone by new values unless following.
        viewSet_ = false;
    } else if (following_) {
        Follow();
    } else if (!viewSet_) {
        ShowAll();
    }
    update();
}

void MonitorPlot::SetView(Micros begin, Micros end) {
    begin_ = begin;
    // X, PaintLane and the zoom divide by the span, so it is held to LeastSpan or more, even when
    // a single value makes begin and end the same.
    end_ = std::max(end, begin + LeastSpan);
    viewSet_ = true;
    update();
}

// Needs a series that is not empty, as Follow does; their callers check.
void MonitorPlot::ShowAll() {
    SetView(series_.First(), series_.Last());
}

void MonitorPlot::Follow() {
    // Keeps the width the user has zoomed to and moves only the place.
    const Micros span = viewSet_ ? end_ - begin_ : LiveSpan;
    SetView(series_.Last() - span, series_.Last());
}

void MonitorPlot::SetFollowing(bool on) {
    following_ = on;
    if (on && !series_.Empty()) Follow();
}

// Emits no FrameChosen, so a cursor set from outside does not come back to the sender as a choice.
// A record no longer kept, or not yet, is ignored.
void MonitorPlot::SetCursorSeq(std::uint64_t seq) {
    if (seq < model_->FirstSequence() || seq >= model_->EndSequence()) return;
    hasCursor_ = true;
    cursorSeq_ = seq;
    cursorTime_ = model_->RecordOfSequence(seq).time;
    if (cursorTime_ < begin_ || cursorTime_ > end_) {
        const Micros span = end_ - begin_;
        // The second half takes the odd microsecond, so the span stays exact: a span of 5 goes 2
        // back and 3 on.
        SetView(cursorTime_ - span / 2, cursorTime_ + span - span / 2);
        // following_ stays set here, and while it is, the next CatchUp with new records takes the
        // view back to the newest value. The signal lets the owner end that.
        if (following_) emit Panned();
    }
    update();
}

QRect MonitorPlot::LaneArea(Quantity q) const {
    const int index = static_cast<int>(q);
    const int top = Margin;
    const int bottom = height() - AxisHeight;
    // What the division leaves over stays empty below the last lane. Left and width do not depend
    // on the quantity, so X and TimeAt can use the Pitch lane for them all.
    const int laneHeight =
        std::max(1, (bottom - top - (monitor::QuantityCount - 1) * LaneGap) / monitor::QuantityCount);
    const int left = LabelWidth;
    const int right = width() - Margin;
    return {left, top + index * (laneHeight + LaneGap), std::max(1, right - left), laneHeight};
}

// Only values within the view set the scale; the neighbours that carry the line to the edges may
// lie outside it and are clipped. A lane without values gets 0 to 1.
std::pair<double, double> MonitorPlot::LaneRange(Quantity q) const {
    const auto [first, last] = InView(series_.All(), begin_, end_);
    bool any = false;
    double lo = 0;
    double hi = 1;
    for (auto it = first; it != last; ++it) {
        if (!it->Has(q)) continue;
        const double v = it->Value(q);
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    }
    // A steady value would make the scale divide by zero. A constant 5 gets the range 4 to 6 and
    // runs through the middle.
    if (any && lo == hi) return {lo - 1, hi + 1};
    return {lo, hi};
}

// begin_ falls on the lane's first pixel and end_ on its last. With a left edge of 100, a width of
// 801 and a view of 0 to 8 seconds, 2 seconds is a quarter of 800 pixels, so 300.
int MonitorPlot::X(Micros t) const {
    const QRect area = LaneArea(Quantity::Pitch);
    const double share = static_cast<double>(t - begin_) / static_cast<double>(end_ - begin_);
    return area.left() + static_cast<int>(std::lround(share * (area.width() - 1)));
}

// The reverse of X, to the nearest pixel. An x beyond the lane gives a time beyond the view, as
// when a drag leaves it.
Micros MonitorPlot::TimeAt(int x) const {
    const QRect area = LaneArea(Quantity::Pitch);
    const double share = static_cast<double>(x - area.left()) / std::max(1, area.width() - 1);
    return begin_ + static_cast<Micros>(std::llround(share * static_cast<double>(end_ - begin_)));
}

bool MonitorPlot::ValueAtCursor(Quantity q, double& value) const {
    const Rows& rows = series_.All();
    // The first row after the cursor's time, so that Before begins with a row at that very time.
    // The quantity's last value up to the cursor is given, since a record need not carry each one;
    // value is untouched when none is found.
    const auto after = std::upper_bound(rows.begin(), rows.end(), cursorTime_,
                                        [](Micros t, const monitor::ValueRow& r) { return t < r.time; });
    const auto at = Before(rows, after, q);
    if (at == rows.end()) return false;
    value = at->Value(q);
    return true;
}

void MonitorPlot::PaintLane(QPainter& p, Quantity q) const {
    const QRect area = LaneArea(q);
    p.setPen(QColor(200, 200, 200));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area.adjusted(-1, -1, 0, 0));
    const auto [lo, hi] = LaneRange(q);
    // The name, the value at the cursor, and the lane's range.
    p.setPen(LaneColour(q));
    QString name = Text(monitor::QuantityName(q));
    double value = 0;
    if (hasCursor_ && ValueAtCursor(q, value)) name += QStringLiteral(" ") + ValueText(q, value);
    const QFontMetrics metrics = p.fontMetrics();
    const int text = LabelWidth - 2 * Margin;
    p.drawText(QRect(Margin, area.top(), text, area.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    p.setPen(QColor(110, 110, 110));
    // In a lane too low for two lines of text the two figures would overlap, so neither is drawn.
    if (area.height() >= 2 * metrics.height()) {
        p.drawText(QRect(Margin, area.top(), text, metrics.height()), Qt::AlignRight | Qt::AlignTop,
                   ValueText(q, hi));
        p.drawText(QRect(Margin, area.bottom() - metrics.height() + 1, text, metrics.height()),
                   Qt::AlignRight | Qt::AlignBottom, ValueText(q, lo));
    }
    // After the label, so a quantity never sent still has its named, empty lane.
    if (series_.Count(q) == 0) return;
    const Rows& rows = series_.All();
    auto [first, last] = InView(rows, begin_, end_);
    // The time axis and the lane's scale, worked out once for every row.
    const double across = static_cast<double>(area.width() - 1) / static_cast<double>(end_ - begin_);
    const auto x = [&](Micros t) {
        return area.left() + static_cast<int>(std::lround(static_cast<double>(t - begin_) * across));
    };
    // The rows next to the view carry the line to its edges, unless they lie
    // more than a few widths of the lane away (a gap in the frames, a view
    // zoomed far in), where the line ends at the last row in view.
    const double farthest = 4.0 * area.width();
    if (const auto before = Before(rows, first, q);
        before != rows.end() && static_cast<double>(begin_ - before->time) * across <= farthest)
        first = before;
    // last is exclusive, hence one past the row found. The rows between have no value of q, and
    // the loop below skips them.
    if (const auto after = After(rows, last, q);
        after != rows.end() && static_cast<double>(after->time - end_) * across <= farthest)
        last = after + 1;
    // LaneRange never gives hi equal to lo. Pixels count downwards, so lo lies on the lane's
    // bottom row and hi on its top one.
    const double up = (area.height() - 1) / (hi - lo);
    const auto y = [&](double v) { return area.bottom() - static_cast<int>(std::lround((v - lo) * up)); };
    // One column at a time: its first, lowest, highest and last value, so
    // that an hour costs what a minute does.
    std::vector<QPolygon> lines(1);
    bool started = false;
    int column = 0;
    int low = 0;
    int high = 0;
    int lastY = 0;
    // The column's first point is in the line already. Heights of 50, 80, 20 and 40 in one column
    // give the points 50, 80, 20, 40: the whole extent is drawn, and the line leaves from the last
    // value.
    const auto endColumn = [&] {
        if (low != high) lines.back() << QPoint(column, low) << QPoint(column, high);
        lines.back() << QPoint(column, lastY);
    };
    Micros lastTime = 0;
    double lastValue = 0;
    for (auto it = first; it != last; ++it) {
        if (!it->Has(q)) continue;
        const double v = it->Value(q);
        // A heading that turns through north leaves the lane at one edge and
        // comes back at the other, as a compass card does, instead of
        // sweeping across every heading between.
        if (started && q == Quantity::Heading && std::abs(v - lastValue) > 180) {
            // From 350 to 10 degrees, north is 360 and the new value unwrapped is 370, so the
            // crossing lies at 10 / 20, halfway between the two times. From 10 to 350 the same
            // holds with 0 and -10.
            const double north = v < lastValue ? 360 : 0;
            const double unwrapped = v < lastValue ? v + 360 : v - 360;
            const double share = (north - lastValue) / (unwrapped - lastValue);
            const Micros crossing =
                lastTime +
                static_cast<Micros>(std::llround(share * static_cast<double>(it->time - lastTime)));
            // The column has to be closed before the crossing is added, or its points would follow
            // the crossing and draw the line backwards.
            endColumn();
            lines.back() << QPoint(x(crossing), y(north));
            lines.emplace_back() << QPoint(x(crossing), y(360 - north));
            // Makes the new value open a column of its own, joined to the crossing point in the
            // new line.
            started = false;
        }
        lastTime = it->time;
        lastValue = v;
        const int px = x(it->time);
        const int py = y(v);
        if (started && px == column) {
            // The lowest value has the greatest y, hence max for low and min for high.
            low = std::max(low, py);
            high = std::min(high, py);
            lastY = py;
            continue;
        }
        if (started) endColumn();
        lines.back() << QPoint(px, py);
        started = true;
        column = px;
        low = high = lastY = py;
    }
    if (!started) return;
    endColumn();
    p.save();
    // The neighbouring rows and the crossings at north may lie outside the lane. The restore below
    // lifts the clip again for the next lane's label.
    p.setClipRect(area);
    // A width of 0 is Qt's cosmetic pen, one pixel wide whatever the scale.
    p.setPen(QPen(LaneColour(q), 0));
    for (const QPolygon& line : lines)
        p.drawPolyline(line);
    p.restore();
}

void MonitorPlot::PaintAxis(QPainter& p) const {
    const QRect area = LaneArea(Quantity::Pitch);
    const Micros step = AxisStep(end_ - begin_);
    const int top = height() - AxisHeight;
    p.setPen(QColor(110, 110, 110));
    // The first multiple of the step at or after begin_. Integer division cuts towards zero, so
    // each sign has its own form: with a step of 500,000, 2,300,000 gives 2,500,000 and -2,300,000
    // gives -2,000,000. Following a young series can put begin_ below zero.
    Micros t = begin_ >= 0 ? (begin_ + step - 1) / step * step : -(-begin_ / step * step);
    for (; t <= end_; t += step) {
        const int x = X(t);
        p.drawLine(x, top, x, top + 3);
        const QString label = AxisText(t, step);
        const int w = p.fontMetrics().horizontalAdvance(label);
        // A label that would stick out at either side is left off; its tick stays.
        if (x - w / 2 < area.left() - Margin || x + w / 2 > width()) continue;
        p.drawText(QRect(x - w / 2, top + 3, w, AxisHeight - 3), Qt::AlignCenter, label);
    }
}

void MonitorPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (series_.Empty()) {
        p.setPen(QColor(110, 110, 110));
        p.drawText(rect(), Qt::AlignCenter,
                   QStringLiteral("No attitude or heading frames towards the display"));
        return;
    }
    for (const Quantity q : Lanes)
        PaintLane(p, q);
    PaintAxis(p);
    // Drawn after the lanes so that it lies over them, and not at all when a zoom or a pan has
    // left it outside the view.
    if (hasCursor_ && cursorTime_ >= begin_ && cursorTime_ <= end_) {
        const int x = X(cursorTime_);
        p.setPen(QPen(QColor(40, 40, 40), 0, Qt::DashLine));
        p.drawLine(x, LaneArea(Lanes[0]).top(), x, LaneArea(Lanes[monitor::QuantityCount - 1]).bottom());
    }
}

void MonitorPlot::ChooseAt(int x) {
    std::uint64_t seq = 0;
    if (!series_.NearestSeq(TimeAt(x), seq)) return;
    // A drag sends many moves that are nearest to the same frame; it is announced once.
    if (hasCursor_ && seq == cursorSeq_) return;
    SetCursorSeq(seq);
    emit FrameChosen(seq);
}

void MonitorPlot::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ChooseAt(event->position().toPoint().x());
}

void MonitorPlot::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no button that caused it, so the ones held down are asked for.
    if ((event->buttons() & Qt::LeftButton) != 0) ChooseAt(event->position().toPoint().x());
}

void MonitorPlot::mouseDoubleClickEvent(QMouseEvent*) {
    if (series_.Empty()) return;
    ShowAll();
    // ShowAll may end past the newest value when LeastSpan widens the view; following puts the end
    // back on that value.
    if (following_) Follow();
}

void MonitorPlot::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    const Micros span = end_ - begin_;
    const bool pan = (event->modifiers() & Qt::ShiftModifier) != 0 || delta.x() != 0;
    // A notch is 120 units. With Shift the turn may arrive in x or in y, depending on the
    // platform, so x is taken when it has a value.
    const int notches = (pan && delta.x() != 0 ? delta.x() : delta.y()) / 120;
    if (notches == 0 || series_.Empty()) return;
    if (pan) {
        // A tenth of the span for each notch, and a positive turn goes back in time: with 10
        // seconds in view, one notch moves it by -1 second.
        const Micros by = span / 10 * -notches;
        SetView(begin_ + by, end_ + by);
        emit Panned();
    } else {
        // Around the pointer: the time under it stays under it.
        const Micros at = TimeAt(event->position().toPoint().x());
        const double factor = std::pow(1.25, -notches);
        // One notch up makes 10 seconds 8, one down makes them 12.5. With the pointer at 2.5 in a
        // view of 0 to 10, its share is a quarter, so the new view is 0.5 to 8.5.
        const auto newSpan = std::max(LeastSpan, static_cast<Micros>(static_cast<double>(span) * factor));
        const double share = static_cast<double>(at - begin_) / static_cast<double>(span);
        const Micros begin = at - static_cast<Micros>(share * static_cast<double>(newSpan));
        SetView(begin, begin + newSpan);
        // While following, only the new span is kept: the view ends at the newest value again,
        // wherever the pointer is.
        if (following_) Follow();
    }
    event->accept();
}

} // namespace zeph::host
