// A scroll bar that repaints only when it would look different. A view that
// grows by a few rows or lines many times a second changes its scroll bar's
// range and then its value each time, and a plain scroll bar repaints for
// each change, with the widgets beneath it, although once the handle is at
// its least length and at the end nothing on screen moves.
#pragma once

#include <QRect>
#include <QScrollBar>

namespace zeph::host {

class SteadyScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // What a change of range, value or steps can alter in the picture.
    struct Look {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };
    Look Current() const;
    // After the changes made in one go (a view sets the range, then the
    // value): a repaint if they moved the picture.
    void RepaintIfChanged();

    Look shown_; // as last painted
    bool painted_ = false;
    bool checkPending_ = false;
};

} // namespace zeph::host
