// The link monitor's plot: the values the display was sent (pitch, bank,
// slip, turn rate, heading, G) against time, one lane each on one time axis,
// live and for an opened trace, with a cursor that names the frame under it.
// Drawn with QPainter, a few points a pixel column whatever the stretch
// shown, and only when something changed, so that a live monitor pays for
// the frames that came and an opened trace for nothing while nobody touches
// it. It reads the records of the model it is given, as they come.
#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <utility>

#include "monitor/value_series.h"

namespace zeph::host {

class MonitorModel;

class MonitorPlot : public QWidget {
    Q_OBJECT
  public:
    explicit MonitorPlot(MonitorModel* model, QWidget* owner = nullptr);

    // Takes the records kept since the last call, and forgets the points of
    // those that are gone; repaints when the plot changed.
    void CatchUp();
    const monitor::ValueSeries& Series() const { return series_; }

    // The stretch shown, in the records' times (microseconds).
    monitor::Micros ViewBegin() const { return begin_; }
    monitor::Micros ViewEnd() const { return end_; }
    void SetView(monitor::Micros begin, monitor::Micros end);
    // Everything taken, from the first point to the newest.
    void ShowAll();
    // Following, the view keeps its span and ends at the newest point.
    void SetFollowing(bool on);
    bool Following() const { return following_; }

    // The cursor stands at a record, by its sequence number in the model;
    // out of view, the view moves to it. It tells nothing: FrameChosen is
    // for a person's click.
    void SetCursorSeq(std::uint64_t seq);
    bool HasCursor() const { return hasCursor_; }
    std::uint64_t CursorSeq() const { return cursorSeq_; }

    // Where a lane draws: the view's begin at the area's left edge and its
    // end at the right one, the lane's lowest value in view on the bottom
    // row and its highest on the top row.
    QRect LaneArea(monitor::Quantity q) const;
    // The lowest and the highest value of a lane's points in view (a span
    // of 2 around a lone value; 0 to 1 without points).
    std::pair<double, double> LaneRange(monitor::Quantity q) const;
    static QColor LaneColour(monitor::Quantity q);

    QSize sizeHint() const override;

  signals:
    // A click or a drag put the cursor at the frame nearest the pointer.
    void FrameChosen(std::uint64_t seq);
    // The view was moved away from the newest points by hand.
    void Panned();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    static constexpr int LabelWidth = 112; // the lane's name and its value at the cursor
    static constexpr int Margin = 6;
    static constexpr int LaneGap = 6;
    static constexpr int AxisHeight = 18;
    // A live view opens on the last minute.
    static constexpr monitor::Micros LiveSpan = 60'000'000;
    static constexpr monitor::Micros LeastSpan = 10'000;

    // The plot's width for the time axis, and a time's column and back.
    int X(monitor::Micros t) const;
    monitor::Micros TimeAt(int x) const;
    void ChooseAt(int x);
    void Follow();
    void PaintLane(class QPainter& p, monitor::Quantity q) const;
    void PaintAxis(class QPainter& p) const;
    // The value a lane shows at the cursor: the cursor's frame's, or the
    // newest before it.
    bool ValueAtCursor(monitor::Quantity q, double& value) const;

    MonitorModel* model_;
    monitor::ValueSeries series_;
    std::uint64_t keptFrom_ = 0; // the model's records below this are gone
    std::uint64_t takenTo_ = 0;  // and those below this are taken
    monitor::Micros begin_ = 0;
    monitor::Micros end_ = 0;
    bool viewSet_ = false;
    bool following_ = false;
    bool hasCursor_ = false;
    std::uint64_t cursorSeq_ = 0;
    monitor::Micros cursorTime_ = 0;
};

} // namespace zeph::host
