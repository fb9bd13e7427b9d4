// The window as a whole: its panels, the instrument's host interface, the
// timer, the start-up and closing. The handlers of the face and the slider
// panel, of the port and log panel and of the recordings are in form1_*.cpp.
#include "host/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "core/state.h"
#include "host/com_port.h"
#include "host/face_panel.h"
#include "host/form1_parts.h"
#include "host/link_panel.h"
#include "host/monitor/link_monitor.h"
#include "host/slider_panel.h"
#include "host/widgets.h"
#include "unit/run_loop.h"

namespace zeph::host {
namespace {

// The one window the instrument talks to.
TForm1* Current = nullptr;

const HostInterface WindowHost{
    [] { Current->ProcessEvents(); },
    [] { Current->PresentFrame(); },
    // The picture is repainted once per frame from PresentFrame, so it need
    // not be hidden while the frame buffer is rewritten.
    [](bool) {},
    [](Lamp colour) { Current->SetLamp(colour); },
    [] { return Current->KeyFastChecked(); },
    [] { return Current->PortConnected(); },
    [](u8 b) { Current->WriteByte(b); },
    [](const char* line) { Current->AppendLog(line); },
};

} // namespace

TForm1::TForm1(const HostOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      options_(options), pacer_(std::int64_t{options.frameMs} * 1000000) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Lumorial ZEPH"));
    setFont(WindowFont(font()));
    firstPaint_.emplace();
    setFixedSize(ClientWidth, ClientHeight);
    setFocusPolicy(Qt::StrongFocus);

    line_.Listen(session_);
    face_ = new FacePanel(this);
    sliders_ = new SliderPanel(this);
    link_ = new LinkPanel(this, log_.Capacity(), options_.port);
    ConnectFace();
    ConnectSliders();
    ConnectLink();
    face_->ShowPicture(firstPaint_->TakeFacePicture());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(TimerPeriodMs);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();

    Current = this;
    InstallHost(&WindowHost);
    clock_.start();

    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    setFocus();
}

TForm1::~TForm1() {
    if (Current == this) {
        InstallHost(nullptr);
        Current = nullptr;
    }
    // It listens to line_, which goes before the window's children do.
    delete Monitor1;
}

void TForm1::Timer1Timer() {
    // After a saved state's first tick, which came at its own phase.
    if (Timer1->interval() != TimerPeriodMs) Timer1->setInterval(TimerPeriodMs);
    session_.Tick();
    TimerTick();
    // Frames flush the log too, but none are drawn while the unit is off or
    // while a page waits for a sensor's answer.
    FlushLog();
    FlushMonitor();
    if (ComPort1->Connected()) ShowPortState();
}

void TForm1::StartUp() {
    QTimer::singleShot(0, this, [this] {
        if (options_.connect) Button3Click();
        if (!options_.state.isEmpty()) {
            OpenGivenState(options_.state);
        } else if (options_.powerOn) {
            Button1Click();
        }
    });
}

void TForm1::ConnectAndPowerOn(const QString& port) {
    link_->PortBox->setEditText(port);
    Button3Click();
    Button1Click();
}

void TForm1::ProcessEvents() {
    session_.Pass();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (options_.frameMs <= 0) return;
    // Wait for events, asleep, until the frame's deadline.
    const qint64 deadline = pacer_.NextDeadline(clock_.nsecsElapsed());
    for (;;) {
        const qint64 left = deadline - clock_.nsecsElapsed();
        if (left <= 0 || CloseRequested != 0) break;
        QTimer pace;
        pace.setSingleShot(true);
        pace.setTimerType(Qt::PreciseTimer);
        // Whole milliseconds, rounded up: a timer that fires early goes round
        // again, one that fires late does not move the next deadline.
        pace.start(static_cast<int>((left + 999999) / 1000000));
        while (pace.isActive() && CloseRequested == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void TForm1::ShowErrorBox(const QString& text) {
    // open(), not exec(): this may run inside the instrument's loops, and a
    // modal box's own event loop must not nest there.
    auto* box = new QMessageBox(QMessageBox::Critical, windowTitle(), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (PowerOnDepth > 0) {
        // Loops of the instrument are running inside handlers of this window:
        // ask them to end and close once the outermost has unwound.
        RequestClose();
        closePending_ = true;
        event->ignore();
        return;
    }
    ComPort1->Close();
    StopScriptRecording();
    StopTraceRecording();
    event->accept();
}

} // namespace zeph::host
