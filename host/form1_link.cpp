// The port and log panel: Connect and Disconnect, the serial port and the
// bytes it carries, the status bar with the port, the link's health and the
// link monitor, and the communication log.
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>
#include <cstdio>

#include "host/com_port.h"
#include "host/form1.h"
#include "host/form1_parts.h"
#include "host/health_button.h"
#include "host/monitor/link_monitor.h"
#include "host/monitor/monitor_send_bar.h"
#include "host/monitor/trace_window.h"
#include "host/port_policy.h"
#include "host/steady_scroll_bar.h"
#include "host/widgets.h"
#include "link/framing.h"
#include "monitor/trace.h"

namespace zeph::host {

void TForm1::BuildLink() {
    Button3 = MakeButton(this, "Button3", QStringLiteral("&Connect"), QRect(408, 200, 75, 25));
    Button4 = MakeButton(this, "Button4", QStringLiteral("&Disconnect"), QRect(504, 200, 75, 25));
    Button3->setToolTip(QStringLiteral("Open the serial port named below (Alt+C)"));
    Button4->setToolTip(QStringLiteral("Close the serial port (Alt+D)"));
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);

    GroupBox1 = new QGroupBox(QStringLiteral(" Communication Window "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(328, 240, 289, 145);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(2, 15, 285, 128);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    Memo1->setMaximumBlockCount(log_.Capacity());
    Memo1->setFocusPolicy(Qt::ClickFocus);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    Memo1->setToolTip(
        QStringLiteral("Every byte sent; while the port is open, the values received each frame. "
                       "Right-click to save or clear"));
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = Memo1->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        menu->addAction(QStringLiteral("Save Log..."), this, &TForm1::AskSaveLog);
        menu->addAction(QStringLiteral("Clear Log"), Memo1, &QPlainTextEdit::clear);
        // Not exec(): a menu's own loop would stall the instrument's frames.
        menu->popup(Memo1->viewport()->mapToGlobal(at));
    });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, 385, ClientWidth, 19);
    StatusBar1->setSizeGripEnabled(false);
    PortStatus = new QLabel(StatusBar1);
    PortStatus->setObjectName(QStringLiteral("PortStatus"));
    StatusBar1->addWidget(PortStatus);
    // The health line is also the way into the link monitor.
    LinkHealth = new HealthButton(StatusBar1);
    LinkHealth->setObjectName(QStringLiteral("LinkHealth"));
    LinkHealth->setToolTip(
        QStringLiteral("Link health: frames a second from each sensor, the age of its newest "
                       "good frame, bad frames since Connect. Click to open the link monitor "
                       "(Ctrl+L)"));
    LinkHealth->setAutoRaise(true);
    LinkHealth->setFixedHeight(17);
    LinkHealth->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    StatusBar1->addWidget(LinkHealth, 1);
    RecordStatus = new QLabel(QStringLiteral("\u25CF REC"), StatusBar1);
    RecordStatus->setObjectName(QStringLiteral("RecordStatus"));
    // Red and bold by palette and font: a style sheet costs the window's
    // start a millisecond for a label that is hidden at first.
    QPalette red = RecordStatus->palette();
    red.setColor(QPalette::WindowText, QColor(0xd0, 0x00, 0x00));
    RecordStatus->setPalette(red);
    QFont bold = RecordStatus->font();
    bold.setBold(true);
    RecordStatus->setFont(bold);
    StatusBar1->addWidget(RecordStatus);
    RecordStatus->hide();
    connect(LinkHealth, &QToolButton::clicked, this, &TForm1::ShowLinkMonitor);
    Monitor1 = new LinkMonitor(line_, this);
    Monitor1->setObjectName(QStringLiteral("Monitor1"));
    auto* monitorKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(monitorKey, &QShortcut::activated, this, &TForm1::ShowLinkMonitor);
    auto* portLabel = new QLabel(QStringLiteral("Port:"), StatusBar1);
    StatusBar1->addPermanentWidget(portLabel);
    PortBox = new PortComboBox(StatusBar1);
    PortBox->setObjectName(QStringLiteral("PortBox"));
    PortBox->setFixedSize(170, 17);
    PortBox->setToolTip(QStringLiteral("Serial port: pick one or type a name or device path"));
    if (!options_.port.isEmpty()) PortBox->setEditText(options_.port);
    StatusBar1->addPermanentWidget(PortBox);
    connect(PortBox, &QComboBox::currentTextChanged, this, [this] { ShowPortState(); });

    MarkScreenAction = new QAction(QStringLiteral("Mark Screen"), this);
    MarkScreenAction->setObjectName(QStringLiteral("MarkScreenAction"));
    MarkScreenAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    MarkScreenAction->setShortcutContext(Qt::WindowShortcut);
    MarkScreenAction->setEnabled(false);
    connect(MarkScreenAction, &QAction::triggered, this, &TForm1::MarkScreen);
    addAction(MarkScreenAction);

    ComPort1 = new ComPort(this);
    ComPort1->setObjectName(QStringLiteral("ComPort1"));
    connect(ComPort1, &ComPort::RxChar, this, &TForm1::ComPort1RxChar);
    connect(ComPort1, &ComPort::LinkLost, this, &TForm1::OnLinkLost);
    ShowPortState();
}

void TForm1::Button3Click() {
    if (ComPort1->Connected()) return;
    static_cast<PortComboBox*>(PortBox)->EnsureListed(); // an empty field means the first port
    const QString name = ChosenPortName();
    QString reason;
    if (!ComPort1->Open(name, &reason)) {
        ShowPortState();
        // Told without a box: a box would hold the keys and the close button
        // while the user tries the port again.
        const QString line = OpenFailureText(name, reason);
        PortStatus->setText(line);
        log_.Append(line);
        FlushLog();
        std::fprintf(stderr, "zeph: %s\n", qPrintable(line));
        return;
    }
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

void TForm1::ComPort1RxChar() {
    u8 bytes[256];
    for (;;) {
        const qint64 n = ComPort1->Read(reinterpret_cast<char*>(bytes), sizeof bytes);
        if (n <= 0) break;
        line_.Feed(monitor::Direction::Rx, bytes, static_cast<std::size_t>(n));
        ReceiveBytes(bytes, static_cast<u32>(n));
        bytesReceived_ += n;
    }
}

bool TForm1::PortConnected() const {
    return ComPort1->Connected();
}

void TForm1::WriteByte(u8 b) {
    line_.Feed(monitor::Direction::Tx, &b, 1);
    ComPort1->Write(b);
}

void TForm1::AppendLog(const char* line) {
    log_.Append(QString::fromLatin1(line));
}

void TForm1::FlushLog() {
    if (!log_.HasPending()) return;
    Memo1->appendPlainText(log_.Take().join(QLatin1Char('\n')));
    logShown_.start();
}

void TForm1::FlushMonitor() {
    line_.Idle();
    const QString health = Monitor1->HealthText();
    if (LinkHealth->text() != health) LinkHealth->setText(health);
}

void TForm1::ShowLinkMonitor() {
    MonitorWindow* window = Monitor1->ShowWindow(this);
    connect(window, &MonitorWindow::RecordTraceClicked, this, &TForm1::ToggleTraceRecording,
            Qt::UniqueConnection);
    connect(window, &MonitorWindow::OpenTraceChosen, this, &TForm1::OpenTrace, Qt::UniqueConnection);
    connect(window->SendBar, &MonitorSendBar::SendBytes, this, &TForm1::SendFromMonitor,
            Qt::UniqueConnection);
    window->ShowTraceRecording(RecordingTrace());
    window->SendBar->SetPortOpen(ComPort1->Connected());
}

bool TForm1::OpenTrace(const QString& path) {
    QString error;
    MonitorWindow* window = OpenTraceWindow(path, this, &error);
    if (window == nullptr) {
        ShowErrorBox(QStringLiteral("Cannot open the trace %1:\n%2").arg(path, error));
        return false;
    }
    connect(window, &MonitorWindow::OpenTraceChosen, this, &TForm1::OpenTrace);
    window->show();
    return true;
}

bool TForm1::SendFromMonitor(const QByteArray& bytes) {
    if (!ComPort1->Connected()) return false;
    const monitor::Bytes sent(bytes.begin(), bytes.end());
    AppendLog(("Sent from the link monitor: " + monitor::HexBytes(sent)).c_str());
    for (std::uint8_t b : sent)
        WriteByte(b);
    return true;
}

void TForm1::SaveLogTo(const QString& path, QString* error) const {
    const_cast<TForm1*>(this)->FlushLog();
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QString text = Memo1->toPlainText();
        if (!text.isEmpty()) text += QLatin1Char('\n');
        file.write(text.toUtf8());
        if (file.commit()) return;
    }
    if (error != nullptr) *error = file.errorString();
}

QString TForm1::ChosenPortName() const {
    return PortBox->currentText().trimmed();
}

void TForm1::ShowPortState() {
    const QString name = ComPort1->Connected() ? ComPort1->PortName() : ChosenPortName();
    QString text = PortStatusText(name, ComPort1->Connected() ? PortState::Open : PortState::Closed);
    // The health line beside it needs the room; the count is in the tooltip.
    PortStatus->setToolTip(ComPort1->Connected() ? QStringLiteral("%1 bytes received").arg(bytesReceived_)
                                                 : QString());
    PortStatus->setText(text);
    LinkHealth->setText(Monitor1->HealthText());
    ShowPortControls();
}

void TForm1::ShowPortControls() {
    const bool open = ComPort1->Connected();
    if (MonitorWindow* window = Monitor1->Window()) window->SendBar->SetPortOpen(open);
    Button3->setEnabled(!open);
    Button4->setEnabled(open);
    ShowSlidersFor(open);
}

void TForm1::OnLinkLost(const QString& reason) {
    line_.Close();
    LinkHealth->setText(Monitor1->HealthText());
    session_.Input(QStringLiteral("disconnect"));
    const PortState lost = ComPort1->PseudoTerminal() ? PortState::PeerClosed : PortState::DeviceGone;
    PortStatus->setText(PortStatusText(ComPort1->PortName(), lost));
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
        if (!error.isEmpty()) ShowErrorBox(QStringLiteral("Cannot save the log to %1:\n%2").arg(path, error));
    });
    dialog->open();
}

} // namespace zeph::host
