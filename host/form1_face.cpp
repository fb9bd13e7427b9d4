// The face: its picture, the lamp, the LCD, the keys, the knob and the power
// buttons, the keyboard and the wheel that stand in for them, and the face's
// own menu (Help, saving the picture).
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QWheelEvent>
#include <cstring>

#include "core/state.h"
#include "host/face_picture.h"
#include "host/form1.h"
#include "host/form1_parts.h"
#include "host/lcd_image.h"
#include "host/monitor/link_monitor.h"
#include "host/widgets.h"
#include "lcd/framebuffer.h"
#include "unit/run_loop.h"

namespace zeph::host {
namespace {

constexpr int WheelStep = 120; // one notch of a common mouse wheel
constexpr int LogRefreshMs = 100;

} // namespace

void TForm1::BuildFace() {
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(0, 0, FaceSize, FaceSize);
    // Its picture is drawn aside (firstPaint_) meanwhile.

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
    Panel1->setAutoFillBackground(true);

    Image1 = new LcdView(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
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
    connect(Image3, &ClickArea::clicked, this, &TForm1::Image3Click);
    connect(Image5, &ClickArea::clicked, this, &TForm1::Image5Click);
    connect(Image6, &ClickArea::clicked, this, &TForm1::Image6Click);

    Button5 = MakeButton(this, "Button5", QStringLiteral("ClockWise"), QRect(0, 284, 59, 25));
    Button6 = MakeButton(this, "Button6", QStringLiteral("AntiClockwise"), QRect(236, 285, 75, 25));
    Button1 = MakeButton(this, "Button1", QStringLiteral("ON"), QRect(24, 328, 129, 49));
    Button2 = MakeButton(this, "Button2", QStringLiteral("OFF"), QRect(176, 328, 137, 49));
    Button5->setToolTip(QStringLiteral("Turn the knob clockwise (Right arrow, or the wheel away from you)"));
    Button6->setToolTip(QStringLiteral("Turn the knob anticlockwise (Left arrow, or the wheel toward you)"));
    Button1->setToolTip(QStringLiteral("Power on (again while on: a power-on inside the running one)"));
    Button2->setToolTip(QStringLiteral("Power off; the LCD keeps its last picture"));
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);

    for (QWidget* w : std::initializer_list<QWidget*>{Image2, Shape1, Panel1, Image1, Image3, Image5, Image6,
                                                      Button5, Button6})
        w->installEventFilter(this);
}

void TForm1::Button1Click() {
    session_.PowerOn();
    PowerOn();
    session_.PowerOnReturned();
    // The outermost power-on has unwound: a close asked for meanwhile can now
    // go ahead, from the window's own event loop.
    if (closePending_ && PowerOnDepth == 0)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TForm1::Button2Click() {
    session_.Input(QStringLiteral("off"));
    PowerOff();
}

void TForm1::Button5Click() {
    session_.Input(QStringLiteral("right"));
    TurnKnobRight();
}
void TForm1::Button6Click() {
    session_.Input(QStringLiteral("left"));
    TurnKnobLeft();
}
void TForm1::Image3Click() {
    session_.Input(QStringLiteral("f1"));
    PressF1();
}
void TForm1::Image5Click() {
    session_.Input(QStringLiteral("push"));
    PressPush();
}
void TForm1::Image6Click() {
    session_.Input(QStringLiteral("f2"));
    PressF2();
}

void TForm1::PresentFrame() {
    ++framesPresented_;
    // A still screen is the same frame again and again: repaint only a
    // change. The picture keeps the last one for the window's own repaints.
    if (picturesFilled_ == 0 || std::memcmp(presented_, FrameBuffer, FrameBufferSize) != 0) {
        std::memcpy(presented_, FrameBuffer, FrameBufferSize);
        FillLcdImage(Image1->Picture(), FrameBuffer);
        Image1->update();
        ++picturesFilled_;
    }
    // Each refresh of the log costs a layout and a repaint of Memo1 whatever
    // it brings, so the frames bring the waiting lines at most every
    // LogRefreshMs, in one batch; the timer brings the rest.
    session_.Presented(FrameBuffer);
    if (!logShown_.isValid() || logShown_.elapsed() >= LogRefreshMs) FlushLog();
    line_.Idle();
}

void TForm1::SetLamp(Lamp colour) {
    Shape1->SetBrushColor(colour == Lamp::Red ? QColor(255, 0, 0) : QColor(128, 0, 0));
}

bool TForm1::SaveLcdPictureTo(const QString& path) const {
    return Image1->Picture().save(path, "PNG");
}

void TForm1::AskSaveLcdPicture() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Save LCD Picture"), QString(),
                                   QStringLiteral("PNG pictures (*.png)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (!SaveLcdPictureTo(path))
            ShowErrorBox(QStringLiteral("Cannot save the LCD picture to %1.").arg(path));
    });
    dialog->open();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1: Image3Click(); break;
    case Qt::Key_F2: Image6Click(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: Image5Click(); break;
    case Qt::Key_Right: Button5Click(); break;
    case Qt::Key_Left: Button6Click(); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return QWidget::eventFilter(watched, event);
    // The wheel over the face turns the knob; away from the user turns it
    // clockwise, like a volume knob.
    wheelAngle_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
    while (wheelAngle_ >= WheelStep) {
        wheelAngle_ -= WheelStep;
        Button5Click();
    }
    while (wheelAngle_ <= -WheelStep) {
        wheelAngle_ += WheelStep;
        Button6Click();
    }
    event->accept();
    return true;
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    if (!Image2->geometry().contains(event->pos())) {
        event->ignore();
        return;
    }
    FaceMenu()->popup(event->globalPos());
}

QMenu* TForm1::FaceMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A greyed entry says why in its tooltip.
    menu->setToolTipsVisible(true);
    menu->addAction(QStringLiteral("Save LCD Picture..."), this, &TForm1::AskSaveLcdPicture);
    menu->addAction(QStringLiteral("Save Log..."), this, &TForm1::AskSaveLog);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Link Monitor..."), QKeySequence(Qt::CTRL | Qt::Key_L), this,
                    &TForm1::ShowLinkMonitor);
    if (RecordingTrace()) {
        menu->addAction(QStringLiteral("Stop Recording Trace"), this, &TForm1::StopTraceRecording);
    } else {
        menu->addAction(QStringLiteral("Record Trace..."), this, &TForm1::AskRecordTrace);
    }
    if (RecordingScript()) {
        menu->addAction(QStringLiteral("Stop Recording Script"), this, &TForm1::StopScriptRecording);
    } else {
        QAction* record = menu->addAction(QStringLiteral("Record Script..."), this, &TForm1::AskRecordScript);
        if (PowerOnDepth > 0) {
            const QString why = QStringLiteral("A script starts with the instrument off: switch it off "
                                               "first, or choose Switch Off and Record Script...");
            record->setEnabled(false);
            record->setToolTip(why);
            record->setStatusTip(why);
            // Both in one step: OFF, then the file to record to.
            QAction* offAndRecord =
                menu->addAction(QStringLiteral("Switch Off and Record Script..."), this, [this] {
                    Button2Click();
                    AskRecordScript();
                });
            offAndRecord->setToolTip(QStringLiteral("Switch the instrument off (as OFF does) and start "
                                                    "recording a script from there"));
        }
    }
    menu->addAction(MarkScreenAction);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Help"), this, &TForm1::ShowHelp);
    return menu;
}

QString TForm1::HelpText() {
    return QStringLiteral(
        "Keys: F1 and F2 press the face's F1 and F2; Enter or Space the push button; "
        "Right and Left arrows (or the mouse wheel over the face) turn the knob clockwise and "
        "anticlockwise. Alt+C and Alt+D connect and disconnect the serial port; Ctrl+L opens the link "
        "monitor; Ctrl+M marks the screen in a script being recorded.\n\n"
        "The lamp is red while the attitude sensor reports its range exceeded and for 1.5 s "
        "after, dark red otherwise (red, too, until the first frame after the window opens).\n\n"
        "OFF stops the instrument at the end of its frame; the LCD keeps its last picture until "
        "the next ON.\n\n"
        "The sliders stand in for the sensors while the port is closed.");
}

void TForm1::ShowHelp() {
    // open(), not exec(), as for the error box: no event loop of its own.
    auto* box = new QMessageBox(QMessageBox::Information, windowTitle() + QStringLiteral(" Help"), HelpText(),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace zeph::host
