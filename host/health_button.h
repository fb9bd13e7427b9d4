// The status bar's health line: a flat button that opens the link monitor.
// The window keeps its fixed size, so a line longer than the room it has is
// cut at its right end with an ellipsis; text() keeps the whole line.
#pragma once

#include <QToolButton>

namespace zeph::host {

class HealthButton : public QToolButton {
    Q_OBJECT
  public:
    explicit HealthButton(QWidget* parent = nullptr);
    // The text as drawn: the whole line, or its start and an ellipsis.
    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zeph::host
