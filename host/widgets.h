// The small controls of the face: the round status lamp, the LCD picture
// and the transparent click areas over the keys.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace zeph::host {

// A filled circle; the run loop sets its brush colour every frame.
class LampShape : public QWidget {
    Q_OBJECT
  public:
    explicit LampShape(QWidget* parent = nullptr);
    void SetBrushColor(const QColor& colour);
    QColor BrushColor() const { return brush_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor brush_;
};

// Shows the LCD picture at its top left; the rest of the control is not
// painted, so the panel's colour shows there.
class LcdView : public QWidget {
    Q_OBJECT
  public:
    explicit LcdView(QWidget* parent = nullptr);
    QImage& Picture() { return picture_; }
    const QImage& Picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
};

// An empty picture that only reports clicks.
class ClickArea : public QWidget {
    Q_OBJECT
  public:
    explicit ClickArea(QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool pressed_ = false;
};

} // namespace zeph::host

#include <QComboBox>

namespace zeph::host {

// The port field: an editable list of the system's serial ports, refreshed
// each time it opens; a typed name or device path (a pseudo-terminal, say)
// is taken as it stands. Reading the system's ports takes a while, so the
// list is first filled just after the field's first paint (or when it is
// first needed), not while the window is being built.
class PortComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit PortComboBox(QWidget* parent = nullptr);
    void RefreshPorts();
    // Fills the list if it has not been filled yet.
    void EnsureListed();

  protected:
    void showPopup() override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool listed_ = false;
    bool listingQueued_ = false;
};

} // namespace zeph::host
