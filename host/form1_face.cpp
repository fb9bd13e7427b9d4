// The instrument's inputs and outputs on the window: the face's keys, knob
// and power buttons, the sliders and Key Fast, the keyboard and the wheel
// that stand in for them, the frames and the lamp; and the face's own menu
// (Help, saving the picture).
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "core/state.h"
#include "host/face_panel.h"
#include "host/form1.h"
#include "host/form1_parts.h"
#include "host/slider_panel.h"
#include "host/widgets.h"
#include "lcd/framebuffer.h"
#include "unit/run_loop.h"

namespace zeph::host {
namespace {

// Inputs run one way here and pictures the other. A click, a key, the wheel or a slider ends in a
// handler that first gives session_ a line naming the input and then calls the instrument, so a
// script recording gets the same line whichever control was used. Frames and lamp colours come
// back through PresentFrame and SetLamp, and PresentFrame also moves waiting log lines along at
// intervals of at least LogRefreshMs milliseconds. The context menu is built anew for each opening
// from the recordings' state and PowerOnDepth.
constexpr int LogRefreshMs = 100;

} // namespace

void TForm1::ConnectFace() {
    connect(face_->Image3, &ClickArea::clicked, this, &TForm1::Image3Click);
    connect(face_->Image5, &ClickArea::clicked, this, &TForm1::Image5Click);
    connect(face_->Image6, &ClickArea::clicked, this, &TForm1::Image6Click);
    connect(face_->Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(face_->Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(face_->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(face_->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    // The wheel goes through the two knob buttons' handlers rather than straight to the
    // instrument, so its turns are recorded as "right" and "left" like theirs.
    connect(face_, &FacePanel::KnobTurned, this, [this](bool clockwise) {
        if (clockwise) {
            Button5Click();
        } else {
            Button6Click();
        }
    });
}

void TForm1::ConnectSliders() {
    connect(sliders_, &SliderPanel::Moved, this, &TForm1::SliderMoved);
    // Key Fast is only recorded here and not passed on: the instrument asks for it through
    // KeyFastChecked. The toggled signal also fires when code changes the box, but not when the
    // box is set to the state it already has.
    connect(sliders_->CheckBox3, &QCheckBox::toggled, this, [this](bool checked) {
        session_.Input(checked ? QStringLiteral("keyfast on") : QStringLiteral("keyfast off"));
    });
}

// PowerOn returns only when the instrument has stopped, and other handlers run inside it
// meanwhile. The two session_ calls therefore bracket a whole run. A nested call returns with
// PowerOnDepth still above 0, which leaves a pending close to the outermost one.
void TForm1::Button1Click() {
    session_.PowerOn();
    PowerOn();
    session_.PowerOnReturned();
    // The outermost power-on has unwound: a close asked for meanwhile can now
    // go ahead, from the window's own event loop.
    if (closePending_ && PowerOnDepth == 0)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// The line goes to session_ before the instrument acts, here and in the key and knob handlers
// below, so that whatever the instrument does in answer comes after its cause.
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

// One reading of the slider serves the recording, the instrument and the label, so the three
// cannot differ. The index goes unchecked into SliderRanges through SliderLine, so it must lie
// between 0 and SliderCount - 1.
void TForm1::SliderMoved(int index) {
    const int value = sliders_->Value(index);
    session_.Input(SliderLine(index, value));
    SetSlider(index, value);
    sliders_->ShowValue(index, value);
}

bool TForm1::KeyFastChecked() const {
    return sliders_->CheckBox3->isChecked();
}

// Every frame counts in framesPresented_, but only one for which ShowFrame reports a changed
// picture counts in picturesFilled_: ten frames of which three differ give 10 and 3.
void TForm1::PresentFrame() {
    ++framesPresented_;
    if (face_->ShowFrame(FrameBuffer)) ++picturesFilled_;
    // Each refresh of the log costs a layout and a repaint of Memo1 whatever
    // it brings, so the frames bring the waiting lines at most every
    // LogRefreshMs, in one batch; the timer brings the rest.
    session_.Presented(FrameBuffer);
    // The clock is invalid until Memo1 first takes lines, so the first frame flushes at once.
    // FlushLog restarts it only when it had lines to move: after a batch at 0 ms, frames at 40 and
    // 80 ms leave new lines waiting and one at 120 ms brings them.
    if (!logShown_.isValid() || logShown_.elapsed() >= LogRefreshMs) FlushLog();
    line_.Idle();
}

void TForm1::SetLamp(Lamp colour) {
    face_->ShowLamp(colour);
}

bool TForm1::SaveLcdPictureTo(const QString& path) const {
    return face_->SaveLcdPicture(path);
}

// Returns as soon as the dialog is open; the saving happens later, in the fileSelected handler.
// Cancelling sends no such signal, so nothing is written.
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

// Each key calls its control's handler, so it is recorded as a click would be. Auto-repeat is not
// filtered: a held arrow key goes on turning the knob.
void TForm1::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1: Image3Click(); break;
    case Qt::Key_F2: Image6Click(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: Image5Click(); break;
    case Qt::Key_Right: Button5Click(); break;
    case Qt::Key_Left: Button6Click(); break;
    // Returns before accept(), so a key without a meaning here keeps whatever the base class
    // decided about it.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

// The event's position is in the window's coordinates and Image2's geometry in the face's, hence
// the mapping before the test.
void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    if (!face_->Image2->geometry().contains(face_->mapFrom(this, event->pos()))) {
        event->ignore();
        return;
    }
    FaceMenu()->popup(event->globalPos());
}

// The entries show the state at the moment of the call and do not follow later changes, so build a
// new menu for each opening. One that is never shown stays with the window, its parent.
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
        // The same test as in StartScriptRecording, which would refuse now; the entry stays
        // visible but greyed, and the combined one is added below it.
        if (PowerOnDepth > 0) {
            const QString why = QStringLiteral("A script starts with the instrument off: switch it off "
                                               "first, or choose Switch Off and Record Script...");
            record->setEnabled(false);
            record->setToolTip(why);
            record->setStatusTip(why);
            // Both in one step: OFF, then the file to record to.
            QAction* offAndRecord =
                menu->addAction(QStringLiteral("Switch Off and Record Script..."), this, [this] {
                    // The dialog does not block, so the running power-on can unwind while a file
                    // is being chosen. StartScriptRecording looks at PowerOnDepth again once there
                    // is one.
                    Button2Click();
                    AskRecordScript();
                });
            offAndRecord->setToolTip(QStringLiteral("Switch the instrument off (as OFF does) and start "
                                                    "recording a script from there"));
        }
    }
    // The window owns this action, so it outlives the menu; it is greyed here unless a script is
    // being recorded.
    menu->addAction(MarkScreenAction);
    menu->addAction(QStringLiteral("Open State..."), this, &TForm1::AskOpenState);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Help"), this, &TForm1::ShowHelp);
    return menu;
}

// The keys are written out by hand: a change in keyPressEvent or to the shortcuts made in
// ConnectLink needs one here too.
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
