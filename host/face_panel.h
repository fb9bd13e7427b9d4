// The instrument's face on the window: its picture, the status lamp, the LCD
// in its frame, the click areas over the three keys, the knob's buttons and
// ON / OFF, under the names of the instrument's desktop form. The wheel over
// the face turns the knob. What the controls do is the window's: it connects
// them to its handlers.
#pragma once

#include <QWidget>

#include "core/host.h"
#include "lcd/framebuffer.h"

class QFrame;
class QImage;
class QLabel;
class QPushButton;

namespace zeph::host {

class ClickArea;
class LampShape;
class LcdView;

class FacePanel : public QWidget {
    Q_OBJECT
  public:
    explicit FacePanel(QWidget* form);

    QLabel* Image2;       // the face's picture
    LampShape* Shape1;    // the status lamp
    QFrame* Panel1;       // the LCD's frame
    LcdView* Image1;      // the LCD picture
    ClickArea* Image3;    // F1
    ClickArea* Image5;    // the push button
    ClickArea* Image6;    // F2
    QPushButton* Button5; // ClockWise
    QPushButton* Button6; // AntiClockwise
    QPushButton* Button1; // ON
    QPushButton* Button2; // OFF

    // The face's picture, drawn aside while the window is built.
    void ShowPicture(const QImage& face);
    // The frame on the LCD, repainted only when it differs from the one
    // shown (a still screen is the same frame again and again); true then.
    bool ShowFrame(const u8* frame);
    void ShowLamp(Lamp colour);
    bool SaveLcdPicture(const QString& path) const;

  signals:
    // One notch of the wheel over the face: away from the user turns the
    // knob clockwise, like a volume knob.
    void KnobTurned(bool clockwise);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    u8 shown_[FrameBufferSize] = {};
    bool anyShown_ = false;
    int wheelAngle_ = 0;
};

} // namespace zeph::host
