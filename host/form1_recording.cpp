// The recordings: a session as a bench script with its golden screens, and
// the line as a link trace.
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>

#include "core/state.h"
#include "host/com_port.h"
#include "host/form1.h"
#include "host/form1_parts.h"
#include "host/link_panel.h"
#include "host/monitor/link_monitor.h"
#include "host/slider_panel.h"
#include "unit/run_loop.h"

namespace zeph::host {

// Starting, stopping and marking go to session_ for scripts and to trace_ for the line, and each
// change ends in ShowRecordState, which redraws what is being recorded. The two recordings are
// independent and may run together. A script can start only with the instrument off, and opens
// with lines that set up the present sliders, Key Fast, port and timer phase; a trace has no such
// condition. The Ask methods only open a dialog, and recording starts once a file is chosen.
bool TForm1::StartScriptRecording(const QString& path, QString* error) {
    if (PowerOnDepth > 0) {
        if (error != nullptr)
            *error = QStringLiteral("switch the instrument off first: a script starts there");
        return false;
    }
    // The script starts from a fresh bench: bring it to the inputs as they stand.
    QStringList first;
    // The window hands each byte to the unit as it is read.
    first << QStringLiteral("line instant");
    for (int i = 0; i < SliderCount; ++i) {
        // A slider at 0 needs no line, as a fresh bench has it there: with one slider at 40 and
        // the others at 0, a single line is written.
        if (sliders_->Value(i) != 0) first << SliderLine(i, sliders_->Value(i));
    }
    if (KeyFastChecked()) first << QStringLiteral("keyfast on");
    if (ComPort1->Connected()) first << QStringLiteral("connect");
    // The timer's two-second period in the same phase.
    if (SecondTicks > 0) first << QStringLiteral("tick %1").arg(SecondTicks);
    // Nothing in the window has changed before this point, so a file that cannot be started leaves
    // Mark Screen disabled and the status as it was.
    if (!session_.Start(path, first, error)) return false;
    MarkScreenAction->setEnabled(true);
    ShowRecordState();
    return true;
}

void TForm1::StopScriptRecording() {
    if (!session_.Recording()) return;
    // Taken before Stop, so that the message below can name the file whatever Stop does with the
    // path.
    const QString path = session_.Path();
    QString error;
    const bool ok = session_.Stop(&error);
    // The window leaves the recording state even when Stop fails; the box then says that the
    // script is incomplete.
    MarkScreenAction->setEnabled(false);
    ShowRecordState();
    if (!ok) ShowErrorBox(QStringLiteral("The script %1 could not be written whole:\n%2").arg(path, error));
}

void TForm1::MarkScreen() {
    QString error;
    // An empty result from Mark means failure. After a success the status is redrawn, since it
    // shows the number of marks.
    if (session_.Mark(&error).isEmpty()) {
        ShowErrorBox(QStringLiteral("Cannot write the golden screen:\n%1").arg(error));
        return;
    }
    ShowRecordState();
}

// Builds the status from both recordings, for example "Recording script walk.zb, 2 marked
// (Ctrl+M)". With neither running the list is empty, and it is still passed on so that old text
// goes.
void TForm1::ShowRecordState() {
    QStringList parts;
    if (session_.Recording()) {
        parts << QStringLiteral("Recording script %1, %2 marked (Ctrl+M)")
                     .arg(QFileInfo(session_.Path()).fileName())
                     .arg(session_.Marks());
    }
    if (trace_.Recording())
        parts << QStringLiteral("Recording trace %1").arg(QFileInfo(trace_.Path()).fileName());
    // Keeps the monitor's record button right when a recording is started or stopped from the
    // face's menu.
    if (MonitorWindow* window = Monitor1->Window()) window->ShowTraceRecording(trace_.Recording());
    link_->ShowRecordings(parts);
}

bool TForm1::StartTraceRecording(const QString& path, QString* error) {
    if (!trace_.Start(path, error)) return false;
    ShowRecordState();
    return true;
}

void TForm1::StopTraceRecording() {
    if (!trace_.Recording()) return;
    const QString path = trace_.Path();
    QString error;
    const bool ok = trace_.Stop(&error);
    ShowRecordState();
    if (!ok) ShowErrorBox(QStringLiteral("The trace %1 could not be written whole:\n%2").arg(path, error));
}

void TForm1::AskRecordTrace() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Record Trace"), QString(),
                                   QStringLiteral("Link traces (*.trace);;All files (*)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("trace"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        QString error;
        if (!StartTraceRecording(path, &error))
            ShowErrorBox(QStringLiteral("Cannot record the trace %1:\n%2").arg(path, error));
    });
    dialog->open();
}

void TForm1::AskRecordScript() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Record Script"), QString(),
                                   QStringLiteral("Bench scripts (*.zb);;All files (*)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("zb"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        QString error;
        // The power test happens now, when the file is chosen, and a refusal arrives in error like
        // a file failure.
        if (!StartScriptRecording(path, &error))
            ShowErrorBox(QStringLiteral("Cannot record the script %1:\n%2").arg(path, error));
    });
    dialog->open();
}

// Stopping is immediate, but starting waits for the dialog: if it is cancelled, no recording
// begins.
void TForm1::ToggleTraceRecording() {
    if (RecordingTrace()) {
        StopTraceRecording();
    } else {
        AskRecordTrace();
    }
}

} // namespace zeph::host
