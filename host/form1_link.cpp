// The port and the line: Connect and Disconnect, the serial port and the
// bytes it carries, the port's state and the link's health in the status
// bar, the link monitor, and the communication log.
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <cstdio>

#include "cli/message_text.h"
#include "host/com_port.h"
#include "host/form1.h"
#include "host/form1_parts.h"
#include "host/health_button.h"
#include "host/link_panel.h"
#include "host/monitor/link_monitor.h"
#include "host/monitor/monitor_send_bar.h"
#include "host/monitor/trace_window.h"
#include "host/port_policy.h"
#include "host/slider_panel.h"
#include "host/widgets.h"
#include "monitor/trace.h"

namespace zeph::host {

// Bytes from the serial port are read in ComPort1RxChar and go through unitLine_ to the
// instrument; the instrument's bytes, and those typed in the monitor, go through WriteByte to
// unitLine_ and out by Write. Connect, Disconnect and a lost link keep three things in step: the
// port, line_ and the script recording. ShowPortState then redraws the status bar and the controls
// from the port itself. Log lines wait in log_ until FlushLog moves them to Memo1, which is also
// the source of a saved log.
void TForm1::ConnectLink() {
    connect(link_->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(link_->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(link_, &LinkPanel::SaveLogChosen, this, &TForm1::AskSaveLog);
    connect(link_->LinkHealth, &QToolButton::clicked, this, &TForm1::ShowLinkMonitor);
    Monitor1 = new LinkMonitor(line_, this);
    Monitor1->setObjectName(QStringLiteral("Monitor1"));
    auto* monitorKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(monitorKey, &QShortcut::activated, this, &TForm1::ShowLinkMonitor);
    connect(link_->PortBox, &QComboBox::currentTextChanged, this, [this] { ShowPortState(); });

    MarkScreenAction = new QAction(QStringLiteral("Mark Screen"), this);
    MarkScreenAction->setObjectName(QStringLiteral("MarkScreenAction"));
    MarkScreenAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    MarkScreenAction->setShortcutContext(Qt::WindowShortcut);
    // Disabled until StartScriptRecording enables it; a disabled action ignores its shortcut as
    // well.
    MarkScreenAction->setEnabled(false);
    connect(MarkScreenAction, &QAction::triggered, this, &TForm1::MarkScreen);
    // Added to the window itself, so that Ctrl+M works while no menu holds the action.
    addAction(MarkScreenAction);

    ComPort1 = new ComPort(this);
    ComPort1->setObjectName(QStringLiteral("ComPort1"));
    connect(ComPort1, &ComPort::RxChar, this, &TForm1::ComPort1RxChar);
    connect(ComPort1, &ComPort::LinkLost, this, &TForm1::OnLinkLost);
    // Comes last because it reads both Monitor1, for the health text, and ComPort1, for the open
    // state.
    ShowPortState();
}

// A second Connect on an open port does nothing, so the byte count and line_ are not restarted
// under a running link.
void TForm1::Button3Click() {
    if (ComPort1->Connected()) return;
    link_->PortBox->EnsureListed(); // an empty field means the first port
    const QString name = link_->ChosenPortName();
    QString reason;
    if (!ComPort1->Open(name, &reason)) {
        // Must precede the failure text: it writes the ordinary closed state into the same status
        // field and would wipe the reason out.
        ShowPortState();
        // Told without a box: a box would hold the keys and the close button
        // while the user tries the port again.
        const QString line = OpenFailureText(name, reason);
        link_->PortStatus->setText(line);
        log_.Append(line);
        FlushLog();
        std::fprintf(stderr, "zeph: %s\n", qPrintable(line));
        return;
    }
    // Zeroed before ShowPortState, which puts the count on show, so a new connection starts from
    // "0 bytes received".
    bytesReceived_ = 0;
    line_.Open();
    session_.Input(QStringLiteral("connect"));
    ShowPortState();
}

void TForm1::Button4Click() {
    if (!ComPort1->Connected()) return;
    ComPort1->Close();
    line_.Close();
    session_.Input(QStringLiteral("disconnect"));
    ShowPortState();
}

// Empties the port however many bytes one signal stands for: 600 waiting bytes come as 256, 256
// and 88, and the next read of 0 ends the loop. A negative result, a failed read, ends it too.
void TForm1::ComPort1RxChar() {
    u8 bytes[256];
    for (;;) {
        const qint64 n = ComPort1->Read(reinterpret_cast<char*>(bytes), sizeof bytes);
        if (n <= 0) break;
        unitLine_.FromPort(bytes, static_cast<std::size_t>(n));
        bytesReceived_ += n;
    }
}

bool TForm1::PortConnected() const {
    return ComPort1->Connected();
}

// The byte must take this way and not go straight to ComPort1: unitLine_ was built on line_, which
// feeds the monitor and the recordings, and on this window as its port end, whose Write reaches
// the serial port.
void TForm1::WriteByte(u8 b) {
    unitLine_.FromUnit(b);
}

void TForm1::Write(u8 b) {
    ComPort1->Write(b);
}

// Only queues the line; Memo1 gets it at a later FlushLog. Each byte is taken as one Latin-1
// character, so no byte can fail to decode.
void TForm1::AppendLog(const char* line) {
    log_.Append(QString::fromLatin1(line));
}

// With nothing waiting it leaves logShown_ alone, so PresentFrame measures from the last lines
// shown and not from the last attempt. appendPlainText starts a new paragraph itself, so the batch
// is joined between lines and has no newline at its end.
void TForm1::FlushLog() {
    if (!log_.HasPending()) return;
    link_->Memo1->appendPlainText(log_.Take().join(QLatin1Char('\n')));
    logShown_.start();
}

void TForm1::FlushMonitor() {
    line_.Idle();
    ShowHealth();
}

void TForm1::ShowHealth() {
    // Set only on a change: the timer and every frame come here.
    const QString health = Monitor1->HealthText();
    if (link_->LinkHealth->text() != health) link_->LinkHealth->setText(health);
    const QString tip = Monitor1->HealthTip();
    if (link_->LinkHealth->toolTip() != tip) link_->LinkHealth->setToolTip(tip);
}

void TForm1::ShowLinkMonitor() {
    MonitorWindow* window = Monitor1->ShowWindow(this);
    // The monitor's window can be asked for repeatedly. Without UniqueConnection a second opening
    // of the same window would connect again, and one click would toggle the recording twice.
    connect(window, &MonitorWindow::RecordTraceClicked, this, &TForm1::ToggleTraceRecording,
            Qt::UniqueConnection);
    connect(window, &MonitorWindow::OpenTraceChosen, this, &TForm1::OpenTrace, Qt::UniqueConnection);
    connect(window->SendBar, &MonitorSendBar::SendBytes, this, &TForm1::SendFromMonitor,
            Qt::UniqueConnection);
    // ShowRecordState and ShowPortControls update only a window that exists, so one opened later
    // is brought up to date here.
    window->ShowTraceRecording(RecordingTrace());
    window->SendBar->SetPortOpen(ComPort1->Connected());
}

bool TForm1::OpenTrace(const QString& path) {
    return ShowTrace(path, false);
}

bool TForm1::OpenGivenTrace(const QString& path) {
    return ShowTrace(path, true);
}

// OpenTrace and OpenGivenTrace differ only in the flag. The message box appears in either case.
bool TForm1::ShowTrace(const QString& path, bool sayOnStandardError) {
    QString error;
    MonitorWindow* window = OpenTraceWindow(path, this, &error);
    if (window == nullptr) {
        if (sayOnStandardError)
            std::fprintf(stderr, "zeph: cannot open the trace %s: %s\n",
                         cli::ShownPath(path.toLocal8Bit().toStdString()).c_str(),
                         cli::Shown(error.toLocal8Bit().toStdString(), cli::MaxShownPathBytes).c_str());
        ShowErrorBox(QStringLiteral("Cannot open the trace %1:\n%2").arg(path, error));
        return false;
    }
    // A plain connection is enough, as this window has just been made. Choosing a trace in it
    // opens a further window.
    connect(window, &MonitorWindow::OpenTraceChosen, this, &TForm1::OpenTrace);
    window->show();
    return true;
}

// The bytes go out by WriteByte, as the instrument's own do, so the monitor and the recordings
// count them as sent by the unit. While the port is closed nothing is logged either.
bool TForm1::SendFromMonitor(const QByteArray& bytes) {
    if (!ComPort1->Connected()) return false;
    const monitor::Bytes sent(bytes.begin(), bytes.end());
    AppendLog(("Sent from the link monitor: " + monitor::HexBytes(sent)).c_str());
    for (std::uint8_t b : sent)
        WriteByte(b);
    return true;
}

void TForm1::SaveLogTo(const QString& path, QString* error) const {
    // Lines still waiting belong in the file too. Flushing changes the buffer and Memo1, hence the
    // cast in a const method.
    const_cast<TForm1*>(this)->FlushLog();
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QString text = link_->Memo1->toPlainText();
        if (!text.isEmpty()) text += QLatin1Char('\n');
        file.write(text.toUtf8());
        // QSaveFile replaces the target only here, and commit() also fails if an earlier write
        // did. A failed save thus leaves an existing file as it was.
        if (file.commit()) return;
    }
    if (error != nullptr) *error = file.errorString();
}

void TForm1::ShowPortState() {
    const bool open = ComPort1->Connected();
    // While open, the name is that of the port in use, even if another has since been chosen in
    // the box.
    const QString name = open ? ComPort1->PortName() : link_->ChosenPortName();
    link_->ShowPortState(PortStatusText(name, open ? PortState::Open : PortState::Closed),
                         open ? QStringLiteral("%1 bytes received").arg(bytesReceived_) : QString());
    ShowHealth();
    ShowPortControls();
}

void TForm1::ShowPortControls() {
    const bool open = ComPort1->Connected();
    if (MonitorWindow* window = Monitor1->Window()) window->SendBar->SetPortOpen(open);
    link_->ShowPortOpen(open);
    sliders_->ShowPortOpen(open);
}

// Does the work of Disconnect for a link that ended by itself, and is recorded as the same
// "disconnect". It calls ShowHealth and ShowPortControls separately instead of ShowPortState,
// whose plain closed text would hide why the link went.
void TForm1::OnLinkLost(const QString& reason) {
    line_.Close();
    ShowHealth();
    session_.Input(QStringLiteral("disconnect"));
    const PortState lost = ComPort1->PseudoTerminal() ? PortState::PeerClosed : PortState::DeviceGone;
    link_->PortStatus->setText(PortStatusText(ComPort1->PortName(), lost));
    std::fprintf(stderr, "%s\n", qPrintable(LinkLostLogText(ComPort1->PortName(), lost, reason)));
    ShowPortControls();
}

void TForm1::AskSaveLog() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Save Communication Log"), QString(),
                                   QStringLiteral("Text files (*.txt);;All files (*)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        QString error;
        SaveLogTo(path, &error);
        // SaveLogTo touches the string only on failure, so an empty one means the log was saved.
        if (!error.isEmpty()) ShowErrorBox(QStringLiteral("Cannot save the log to %1:\n%2").arg(path, error));
    });
    dialog->open();
}

} // namespace zeph::host
