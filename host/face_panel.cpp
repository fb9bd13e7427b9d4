/*
 * Builds the face from child widgets at fixed positions and keeps the last LCD frame and the wheel
 * travel not yet spent. Frames come in through ShowFrame, which compares them with the stored copy
 * before converting them for Image1. Wheel events over the filtered children go out as KnobTurned,
 * while clicks are left to whoever connects to the public controls.
 */
#include "host/face_panel.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWheelEvent>
#include <cstring>

#include "host/face_picture.h"
#include "host/form1_parts.h"
#include "host/lcd_image.h"
#include "host/widgets.h"

namespace zeph::host {
namespace {

constexpr int WheelStep = 120; // one notch of a common mouse wheel

// Left of the slider panel and the log, above the status bar.
constexpr QRect Room(0, 0, 328, 385);

} // namespace

FacePanel::FacePanel(QWidget* form) : QWidget(form) {
    setObjectName(QStringLiteral("FacePanel"));
    PlaceInRoom(this, Room);

    // Created first, so the siblings made after it lie on top of the picture.
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(0, 0, FaceSize, FaceSize);
    // Its picture is drawn aside meanwhile (ShowPicture).

    Shape1 = new LampShape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(143, 17, 24, 24);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(41, 94, 231, 133);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    QPalette panel = Panel1->palette();
    panel.setColor(QPalette::Window, QColor::fromRgb(LcdClearRgb));
    Panel1->setPalette(panel);
    // A plain QFrame fills no background of its own; this makes it use the palette colour set
    // above.
    Panel1->setAutoFillBackground(true);

    Image1 = new LcdView(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // One pixel in on each side: 229 x 131 inside 231 x 133 leaves the frame line visible.
    Image1->setGeometry(1, 1, 229, 131);

    Image3 = new ClickArea(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(66, 236, 47, 47);
    Image5 = new ClickArea(this);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setGeometry(132, 250, 46, 43);
    Image6 = new ClickArea(this);
    Image6->setObjectName(QStringLiteral("Image6"));
    Image6->setGeometry(199, 237, 42, 42);
    Image3->setToolTip(QStringLiteral("F1 (key F1)"));
    Image5->setToolTip(QStringLiteral("Push button (Enter or Space)"));
    Image6->setToolTip(QStringLiteral("F2 (key F2)"));
    Shape1->setToolTip(QStringLiteral("Lamp: red while the attitude sensor reports its range exceeded"));
    Image1->setToolTip(QStringLiteral("The LCD; right-click the face for Help and to save the picture"));

    Button5 = MakeButton(this, "Button5", QStringLiteral("ClockWise"), QRect(0, 284, 59, 25));
    Button6 = MakeButton(this, "Button6", QStringLiteral("AntiClockwise"), QRect(236, 285, 75, 25));
    Button1 = MakeButton(this, "Button1", QStringLiteral("ON"), QRect(24, 328, 129, 49));
    Button2 = MakeButton(this, "Button2", QStringLiteral("OFF"), QRect(176, 328, 137, 49));
    Button5->setToolTip(QStringLiteral("Turn the knob clockwise (Right arrow, or the wheel away from you)"));
    Button6->setToolTip(QStringLiteral("Turn the knob anticlockwise (Left arrow, or the wheel toward you)"));
    Button1->setToolTip(QStringLiteral("Power on (again while on: a power-on inside the running one)"));
    Button2->setToolTip(QStringLiteral("Power off; the LCD keeps its last picture"));

    // Button1 and Button2 are left out, so the wheel over ON and OFF gives no KnobTurned.
    for (QWidget* w : std::initializer_list<QWidget*>{Image2, Shape1, Panel1, Image1, Image3, Image5, Image6,
                                                      Button5, Button6})
        w->installEventFilter(this);
}

void FacePanel::ShowPicture(const QImage& face) {
    Image2->setPixmap(QPixmap::fromImage(face));
}

bool FacePanel::ShowFrame(const u8* frame) {
    // The picture keeps the last frame for the window's own repaints.
    if (anyShown_ && std::memcmp(shown_, frame, FrameBufferSize) == 0) return false;
    std::memcpy(shown_, frame, FrameBufferSize);
    // Without this flag a first frame of all zeros would equal the zeroed shown_ and never be
    // painted.
    anyShown_ = true;
    FillLcdImage(Image1->Picture(), frame);
    Image1->update();
    return true;
}

void FacePanel::ShowLamp(Lamp colour) {
    // Any colour but Red gives the dark red of an unlit lamp.
    Shape1->SetBrushColor(colour == Lamp::Red ? QColor(255, 0, 0) : QColor(128, 0, 0));
}

bool FacePanel::SaveLcdPicture(const QString& path) const {
    return Image1->Picture().save(path, "PNG");
}

bool FacePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return QWidget::eventFilter(watched, event);
    // Fine wheels and touchpads report less than a notch at a time, so the angle is summed: three
    // events of 50 make 150, which gives one turn and leaves 30 for the next event.
    wheelAngle_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
    while (wheelAngle_ >= WheelStep) {
        wheelAngle_ -= WheelStep;
        emit KnobTurned(true);
    }
    while (wheelAngle_ <= -WheelStep) {
        wheelAngle_ += WheelStep;
        emit KnobTurned(false);
    }
    // Image1 lies in Panel1 and both are filtered: an event not accepted would pass on to the
    // parent and be counted twice.
    event->accept();
    return true;
}

} // namespace zeph::host
