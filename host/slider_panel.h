// The slider panel: the six sliders that stand in for the sensors while the
// port is closed, their captions and values, and Key Fast, under the names
// of the instrument's desktop form. The window moves the instrument's inputs
// when a slider moves (Moved) and asks Key Fast.
#pragma once

#include <QFont>
#include <QWidget>

#include "unit/run_loop.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace zeph::host {

// The window's font: one at which the panel's captions fit their room.
QFont WindowFont(const QFont& base);

class SliderPanel : public QWidget {
    Q_OBJECT
  public:
    explicit SliderPanel(QWidget* form);

    // In SliderRanges' order: TrackBar1 to TrackBar6, their captions
    // Label2, 1, 5, 7, 9, 11 and their values Label3, 4, 6, 8, 10, 12.
    QSlider* Sliders[SliderCount];
    QLabel* Captions[SliderCount];
    QLabel* Values[SliderCount];
    QCheckBox* CheckBox3; // Key Fast

    int Value(int index) const;
    // The value beside its slider.
    void ShowValue(int index, int value);
    // The sliders greyed, with a tooltip that says why, while the port is open.
    void ShowPortOpen(bool open);

  signals:
    // The slider at index moved.
    void Moved(int index);
};

} // namespace zeph::host
