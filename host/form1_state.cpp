// Opening a saved state in the window: the unit as it stood at the end of a
// frame, powered as it was, the sliders, Key Fast, the lamp and the picture
// as the saving run left them, so that a person goes on by hand from the
// moment a test saved (docs/saved-states.md).
#include <QCheckBox>
#include <QFileDialog>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <cstdio>

#include "cli/message_text.h"
#include "core/state.h"
#include "host/com_port.h"
#include "host/face_panel.h"
#include "host/form1.h"
#include "host/slider_panel.h"
#include "hosting/saved_state.h"
#include "unit/run_loop.h"

namespace zeph::host {

bool TForm1::OpenState(const QString& path) {
    return LoadState(path, false);
}

bool TForm1::OpenGivenState(const QString& path) {
    return LoadState(path, true);
}

void TForm1::AskOpenState() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Open State"), QString(),
                                   QStringLiteral("Saved states (*.state);;All files (*)"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &TForm1::OpenState);
    dialog->open();
}

QString TForm1::LoadRefusal(const hosting::SavedState& state) const {
    if (RecordingScript()) return QStringLiteral("a script is being recorded; stop recording it first");
    return QString::fromStdString(hosting::LoadRefusal(state));
}

bool TForm1::LoadState(const QString& path, bool sayOnStandardError) {
    // Read and checked whole before anything changes: a bad file leaves the
    // unit as it runs.
    hosting::SavedState state;
    std::string error;
    QString why;
    if (!hosting::ReadStateFile(path.toLocal8Bit().toStdString(), state, error)) {
        why = QString::fromLocal8Bit(error);
    } else {
        why = LoadRefusal(state);
    }
    if (!why.isEmpty()) {
        if (sayOnStandardError)
            std::fprintf(stderr, "zeph: cannot open the state %s: %s\n",
                         cli::ShownPath(path.toLocal8Bit().toStdString()).c_str(),
                         cli::Shown(why.toLocal8Bit().toStdString(), cli::MaxShownPathBytes).c_str());
        ShowErrorBox(QStringLiteral("Cannot open the state %1:\n%2").arg(path, why));
        return false;
    }
    const bool resume = PowerOnDepth == 0 && hosting::Powered(state);
    hosting::PutUnit(state.unit);
    PutHostState(state);
    AppendLog(("Opened the state " + path.toLocal8Bit().toStdString()).c_str());
    if (state.host.portConnected && !ComPort1->Connected())
        AppendLog("The state's port was connected: Connect one to go on with its line");
    FlushLog();
    if (resume) {
        // Its power-on goes on here, as ON would start one.
        ResumeRunLoop();
        if (closePending_ && PowerOnDepth == 0)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    return true;
}

void TForm1::PutHostState(const hosting::SavedState& state) {
    const hosting::HostState& host = state.host;
    // The session's clock goes on from the state's time.
    clockOffsetUs_ = host.clockUs - monitor::SteadyMicros();
    // The window's line is its port's, instant and without the faults a
    // bench may have put on its wire; what was still on the wire arrives now.
    unitLine_.SetState(hosting::WithoutWireFaults(state.line));
    unitLine_.SetPace(hosting::LinePace::Instant);
    // The next tick is due when it was in the saving run.
    Timer1->start(TimerPeriodMs - static_cast<int>(host.timerPhaseMs));
    {
        // The unit holds the sliders' values already: they only move.
        const QSignalBlocker keyFast(sliders_->CheckBox3);
        sliders_->CheckBox3->setChecked(host.keyFast);
        for (int i = 0; i < SliderCount; ++i) {
            const QSignalBlocker blocker(sliders_->Sliders[i]);
            sliders_->Sliders[i]->setValue(host.sliders[i]);
            sliders_->ShowValue(i, host.sliders[i]);
        }
    }
    SetLamp(host.lamp);
    face_->ShowFrame(host.picture);
}

} // namespace zeph::host
