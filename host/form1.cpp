#include "host/form1.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <cstdio>
#include <cstring>

#include "core/run_loop.h"
#include "core/state.h"
#include "host/com_port.h"
#include "host/face_picture.h"
#include "host/health_button.h"
#include "host/lcd_image.h"
#include "host/link_monitor.h"
#include "host/port_policy.h"
#include "host/widgets.h"
#include "lcd/framebuffer.h"
#include "link/framing.h"

namespace zeph::host {
namespace {

constexpr int ClientWidth = 621;
constexpr int ClientHeight = 404;
constexpr int WheelStep = 120; // one notch of a common mouse wheel
constexpr int LogRefreshMs = 100;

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

// The slider captions and the value labels beside them sit 40 or 48 pixels
// apart, laid out for a small, narrow face of about 11 pixels. Qt's usual
// sans runs "Heading:" into its value at that size, so take the condensed
// cut where it is installed and otherwise a size at which the captions fit.
QFont WindowFont(const QFont& base) {
    struct Caption {
        const char* text;
        int room; // pixels from the caption's left edge to its value's
    };
    static constexpr Caption Captions[] = {{"Heading:", 48}, {"Pitch:", 40}, {"Roll:", 40},
                                           {"Slip:", 40},    {"Turn:", 40},  {"G-Force", 48}};
    constexpr int Gap = 3;
    QFont condensed = base;
    condensed.setFamilies({QStringLiteral("DejaVu Sans Condensed")});
    QFont candidates[] = {condensed, base, condensed, base};
    candidates[0].setPixelSize(11);
    candidates[1].setPixelSize(11);
    candidates[2].setPixelSize(10);
    candidates[3].setPixelSize(10);
    for (const QFont& font : candidates) {
        const QFontMetrics metrics(font);
        bool fits = true;
        for (const Caption& c : Captions)
            fits = fits && metrics.horizontalAdvance(QLatin1String(c.text)) + Gap <= c.room;
        if (fits) return font;
    }
    return candidates[3];
}

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    // Keys belong to the instrument: a focused button would take Space.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The bench's words for a slider move.
void RecordSlider(SessionRecorder& session, int slider, int value) {
    session.Input(QStringLiteral("slider %1 %2").arg(QLatin1String(SliderRanges[slider].name)).arg(value));
}

} // namespace

TForm1::TForm1(const HostOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      options_(options), pacer_(std::int64_t{options.frameMs} * 1000000) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Lumorial ZEPH"));
    setFont(WindowFont(font()));
    setFixedSize(ClientWidth, ClientHeight);
    setFocusPolicy(Qt::StrongFocus);

    BuildFace();
    BuildSliders();
    BuildLink();

    Timer1 = new QTimer(this);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(100);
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
}

void TForm1::BuildFace() {
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(0, 0, FaceSize, FaceSize);
    Image2->setPixmap(QPixmap::fromImage(DrawFacePicture()));

    Shape1 = new LampShape(this);
    Shape1->setGeometry(143, 17, 24, 24);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(41, 94, 231, 133);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    QPalette panel = Panel1->palette();
    panel.setColor(QPalette::Window, QColor::fromRgb(LcdClearRgb));
    Panel1->setPalette(panel);
    Panel1->setAutoFillBackground(true);

    Image1 = new LcdView(Panel1);
    Image1->setGeometry(1, 1, 229, 131);

    Image3 = new ClickArea(this);
    Image3->setGeometry(66, 236, 47, 47);
    Image5 = new ClickArea(this);
    Image5->setGeometry(132, 250, 46, 43);
    Image6 = new ClickArea(this);
    Image6->setGeometry(199, 237, 42, 42);
    Image3->setToolTip(QStringLiteral("F1 (key F1)"));
    Image5->setToolTip(QStringLiteral("Push button (Enter or Space)"));
    Image6->setToolTip(QStringLiteral("F2 (key F2)"));
    Shape1->setToolTip(QStringLiteral("Lamp: red while the attitude sensor reports its range exceeded"));
    Image1->setToolTip(QStringLiteral("The LCD; right-click the face for Help and to save the picture"));
    connect(Image3, &ClickArea::clicked, this, &TForm1::Image3Click);
    connect(Image5, &ClickArea::clicked, this, &TForm1::Image5Click);
    connect(Image6, &ClickArea::clicked, this, &TForm1::Image6Click);

    Button5 = MakeButton(this, QStringLiteral("ClockWise"), QRect(0, 284, 59, 25));
    Button6 = MakeButton(this, QStringLiteral("AntiClockwise"), QRect(236, 285, 75, 25));
    Button1 = MakeButton(this, QStringLiteral("ON"), QRect(24, 328, 129, 49));
    Button2 = MakeButton(this, QStringLiteral("OFF"), QRect(176, 328, 137, 49));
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

void TForm1::BuildSliders() {
    Label2 = MakeLabel(this, QStringLiteral("Heading:"), 336, 16);
    Label3 = MakeLabel(this, QStringLiteral("0"), 384, 16);
    Label1 = MakeLabel(this, QStringLiteral("Pitch:"), 336, 48);
    Label4 = MakeLabel(this, QStringLiteral("0"), 376, 48);
    Label5 = MakeLabel(this, QStringLiteral("Roll:"), 336, 80);
    Label6 = MakeLabel(this, QStringLiteral("0"), 376, 80);
    Label7 = MakeLabel(this, QStringLiteral("Slip:"), 336, 112);
    Label8 = MakeLabel(this, QStringLiteral("0"), 376, 112);
    Label9 = MakeLabel(this, QStringLiteral("Turn:"), 336, 144);
    Label10 = MakeLabel(this, QStringLiteral("0"), 376, 144);
    Label11 = MakeLabel(this, QStringLiteral("G-Force"), 336, 176);
    Label12 = MakeLabel(this, QStringLiteral("0"), 384, 176);

    QSlider** sliders[6] = {&TrackBar1, &TrackBar2, &TrackBar3, &TrackBar4, &TrackBar5, &TrackBar6};
    void (TForm1::*handlers[6])() = {&TForm1::TrackBar1Change, &TForm1::TrackBar2Change,
                                     &TForm1::TrackBar3Change, &TForm1::TrackBar4Change,
                                     &TForm1::TrackBar5Change, &TForm1::TrackBar6Change};
    for (int i = 0; i < 6; ++i) {
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setGeometry(416, 8 + 32 * i, 201, 45);
        slider->setRange(SliderRanges[i].min, SliderRanges[i].max);
        slider->setSingleStep(1);
        slider->setValue(0);
        slider->setTickPosition(QSlider::NoTicks);
        slider->setFocusPolicy(Qt::NoFocus);
        connect(slider, &QSlider::valueChanged, this, handlers[i]);
        *sliders[i] = slider;
    }

    CheckBox3 = new QCheckBox(QStringLiteral("Key Fast"), this);
    CheckBox3->setGeometry(336, 208, 97, 17);
    CheckBox3->setFocusPolicy(Qt::NoFocus);
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool checked) {
        session_.Input(checked ? QStringLiteral("keyfast on") : QStringLiteral("keyfast off"));
    });
    CheckBox3->setToolTip(QStringLiteral("The variation setting steps by 10 instead of 1"));
}

void TForm1::BuildLink() {
    Button3 = MakeButton(this, QStringLiteral("&Connect"), QRect(408, 200, 75, 25));
    Button4 = MakeButton(this, QStringLiteral("&Disconnect"), QRect(504, 200, 75, 25));
    Button3->setToolTip(QStringLiteral("Open the serial port named below (Alt+C)"));
    Button4->setToolTip(QStringLiteral("Close the serial port (Alt+D)"));
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);

    GroupBox1 = new QGroupBox(QStringLiteral(" Communication Window "), this);
    GroupBox1->setGeometry(328, 240, 289, 145);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setGeometry(2, 15, 285, 128);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
    StatusBar1->setGeometry(0, 385, ClientWidth, 19);
    StatusBar1->setSizeGripEnabled(false);
    PortStatus = new QLabel(StatusBar1);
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
    RecordStatus = new QLabel(StatusBar1);
    RecordStatus->setObjectName(QStringLiteral("RecordStatus"));
    StatusBar1->addWidget(RecordStatus);
    RecordStatus->hide();
    connect(LinkHealth, &QToolButton::clicked, this, &TForm1::ShowLinkMonitor);
    Monitor1 = new LinkMonitor(this);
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
    MarkScreenAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    MarkScreenAction->setShortcutContext(Qt::WindowShortcut);
    MarkScreenAction->setEnabled(false);
    connect(MarkScreenAction, &QAction::triggered, this, &TForm1::MarkScreen);
    addAction(MarkScreenAction);

    ComPort1 = new ComPort(this);
    connect(ComPort1, &ComPort::RxChar, this, &TForm1::ComPort1RxChar);
    connect(ComPort1, &ComPort::LinkLost, this, &TForm1::OnLinkLost);
    ShowPortState();
}

// --- handlers ---------------------------------------------------------------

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

void TForm1::StartUp() {
    QTimer::singleShot(0, this, [this] {
        if (options_.connect) Button3Click();
        if (options_.powerOn) Button1Click();
    });
}

void TForm1::ConnectAndPowerOn(const QString& port) {
    PortBox->setEditText(port);
    Button3Click();
    Button1Click();
}

void TForm1::Button3Click() {
    if (ComPort1->Connected()) return;
    static_cast<PortComboBox*>(PortBox)->EnsureListed(); // an empty field means the first port
    const QString name = ChosenPortName();
    QString reason;
    if (!ComPort1->Open(name, &reason)) {
        ShowPortState();
        ShowErrorBox(OpenFailureText(name, reason));
        return;
    }
    bytesReceived_ = 0;
    Monitor1->Connected();
    connectedAt_.start();
    session_.Input(QStringLiteral("connect"));
    trace_.Connected();
    ShowPortState();
}

void TForm1::Button4Click() {
    if (!ComPort1->Connected()) return;
    ComPort1->Close();
    Monitor1->Disconnected();
    session_.Input(QStringLiteral("disconnect"));
    trace_.Disconnected();
    ShowPortState();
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

void TForm1::TrackBar1Change() {
    RecordSlider(session_, 0, TrackBar1->value());
    SetSimHeading(TrackBar1->value());
    Label3->setText(QString::number(TrackBar1->value()));
    Label3->adjustSize();
}
void TForm1::TrackBar2Change() {
    RecordSlider(session_, 1, TrackBar2->value());
    SetSimPitch(TrackBar2->value());
    Label4->setText(QString::number(TrackBar2->value()));
    Label4->adjustSize();
}
void TForm1::TrackBar3Change() {
    RecordSlider(session_, 2, TrackBar3->value());
    SetSimBank(TrackBar3->value());
    Label6->setText(QString::number(TrackBar3->value()));
    Label6->adjustSize();
}
void TForm1::TrackBar4Change() {
    RecordSlider(session_, 3, TrackBar4->value());
    SetSimSlip(TrackBar4->value());
    Label8->setText(QString::number(TrackBar4->value()));
    Label8->adjustSize();
}
void TForm1::TrackBar5Change() {
    RecordSlider(session_, 4, TrackBar5->value());
    SetSimTurn(TrackBar5->value());
    Label10->setText(QString::number(TrackBar5->value()));
    Label10->adjustSize();
}
void TForm1::TrackBar6Change() {
    RecordSlider(session_, 5, TrackBar6->value());
    SetSimGForce(TrackBar6->value());
    Label12->setText(QString::number(TrackBar6->value()));
    Label12->adjustSize();
}

void TForm1::Timer1Timer() {
    session_.Tick();
    TimerTick();
    trace_.Idle();
    // Frames flush the log too, but none are drawn while the unit is off or
    // while a page waits for a sensor's answer.
    FlushLog();
    FlushMonitor();
    if (ComPort1->Connected()) ShowPortState();
}

void TForm1::ComPort1RxChar() {
    u8 bytes[256];
    for (;;) {
        const qint64 n = ComPort1->Read(reinterpret_cast<char*>(bytes), sizeof bytes);
        if (n <= 0) break;
        Monitor1->Received(bytes, n);
        session_.Received(bytes, n);
        trace_.Received(bytes, n);
        ReceiveBytes(bytes, static_cast<u32>(n));
        bytesReceived_ += n;
    }
}

// --- host interface -----------------------------------------------------------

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
    Monitor1->Flush();
}

void TForm1::SetLamp(Lamp colour) {
    Shape1->SetBrushColor(colour == Lamp::Red ? QColor(255, 0, 0) : QColor(128, 0, 0));
}

bool TForm1::KeyFastChecked() const {
    return CheckBox3->isChecked();
}

bool TForm1::PortConnected() const {
    return ComPort1->Connected();
}

void TForm1::WriteByte(u8 b) {
    Monitor1->Sent(b);
    ComPort1->Write(b);
    if (ComPort1->Connected()) trace_.Sent(b);
}

void TForm1::AppendLog(const char* line) {
    log_.Append(QString::fromLatin1(line));
}

// --- window bookkeeping -------------------------------------------------------

void TForm1::FlushLog() {
    if (!log_.HasPending()) return;
    Memo1->appendPlainText(log_.Take().join(QLatin1Char('\n')));
    logShown_.start();
}

void TForm1::FlushMonitor() {
    Monitor1->Flush();
    const QString health = Monitor1->HealthText();
    if (LinkHealth->text() != health) LinkHealth->setText(health);
}

void TForm1::ShowLinkMonitor() {
    MonitorWindow* window = Monitor1->ShowWindow(this);
    connect(window, &MonitorWindow::RecordTraceClicked, this, &TForm1::ToggleTraceRecording,
            Qt::UniqueConnection);
    window->ShowTraceRecording(RecordingTrace());
}

void TForm1::ToggleTraceRecording() {
    if (RecordingTrace()) {
        StopTraceRecording();
    } else {
        AskRecordTrace();
    }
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

bool TForm1::SaveLcdPictureTo(const QString& path) const {
    return Image1->Picture().save(path, "PNG");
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
    Button3->setEnabled(!open);
    Button4->setEnabled(open);
    // While the port is open the sensors feed the instrument: the sliders
    // still move and keep their values, but look greyed and say why.
    // Repainted only on a change: the timer shows the port's state every tick.
    const QVariant shown = TrackBar1->property("portOpen");
    if (shown.isValid() && shown.toBool() == open) return;
    QPalette greyed = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = static_cast<QPalette::ColorRole>(role);
            greyed.setColor(group, r, greyed.color(QPalette::Disabled, r));
        }
    }
    QSlider* const sliders[6] = {TrackBar1, TrackBar2, TrackBar3, TrackBar4, TrackBar5, TrackBar6};
    QLabel* const captions[6] = {Label2, Label1, Label5, Label7, Label9, Label11};
    QLabel* const values[6] = {Label3, Label4, Label6, Label8, Label10, Label12};
    static const char* const Names[6] = {"Heading", "Pitch", "Roll", "Slip", "Turn", "G-Force"};
    for (int i = 0; i < 6; ++i) {
        const QString range = QStringLiteral("%1..%2").arg(SliderRanges[i].min).arg(SliderRanges[i].max);
        QString tip =
            open ? QStringLiteral("%1 %2: not used while the port is open; the sensors' values are shown")
                       .arg(QLatin1String(Names[i]), range)
                 : QStringLiteral("%1 %2: stands in for the sensors while the port is closed")
                       .arg(QLatin1String(Names[i]), range);
        if (sliders[i] == TrackBar5)
            tip += QStringLiteral(" (moving it marks the attitude data as carrying a turn rate)");
        for (QWidget* w : std::initializer_list<QWidget*>{sliders[i], captions[i], values[i]}) {
            w->setPalette(open ? greyed : QPalette());
            w->setToolTip(tip);
        }
    }
    TrackBar1->setProperty("portOpen", open);
}

void TForm1::OnLinkLost(const QString& reason) {
    Monitor1->Disconnected();
    LinkHealth->setText(Monitor1->HealthText());
    session_.Input(QStringLiteral("disconnect"));
    trace_.Disconnected();
    PortStatus->setText(PortStatusText(ComPort1->PortName(), PortState::Lost));
    std::fprintf(stderr, "%s\n", qPrintable(LinkLostLogText(ComPort1->PortName(), reason)));
    ShowPortControls();
}

void TForm1::ShowErrorBox(const QString& text) {
    // open(), not exec(): this may run inside the instrument's loops, and a
    // modal box's own event loop must not nest there.
    auto* box = new QMessageBox(QMessageBox::Critical, windowTitle(), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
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

// --- session scripts ------------------------------------------------------------

bool TForm1::StartScriptRecording(const QString& path, QString* error) {
    if (PowerOnDepth > 0) {
        if (error != nullptr)
            *error = QStringLiteral("switch the instrument off first: a script starts there");
        return false;
    }
    // The script starts from a fresh bench: bring it to the inputs as they stand.
    QStringList first;
    const QSlider* sliders[6] = {TrackBar1, TrackBar2, TrackBar3, TrackBar4, TrackBar5, TrackBar6};
    for (int i = 0; i < 6; ++i) {
        if (sliders[i]->value() != 0)
            first << QStringLiteral("slider %1 %2")
                         .arg(QLatin1String(SliderRanges[i].name))
                         .arg(sliders[i]->value());
    }
    if (CheckBox3->isChecked()) first << QStringLiteral("keyfast on");
    if (ComPort1->Connected()) first << QStringLiteral("connect");
    // The timer's two-second period in the same phase.
    if (SecondTicks > 0) first << QStringLiteral("tick %1").arg(SecondTicks);
    if (!session_.Start(path, first, error)) return false;
    MarkScreenAction->setEnabled(true);
    ShowRecordState();
    return true;
}

void TForm1::StopScriptRecording() {
    if (!session_.Recording()) return;
    const QString path = session_.Path();
    QString error;
    const bool ok = session_.Stop(&error);
    MarkScreenAction->setEnabled(false);
    ShowRecordState();
    if (!ok) ShowErrorBox(QStringLiteral("The script %1 could not be written whole:\n%2").arg(path, error));
}

void TForm1::MarkScreen() {
    QString error;
    if (session_.Mark(&error).isEmpty()) {
        ShowErrorBox(QStringLiteral("Cannot write the golden screen:\n%1").arg(error));
        return;
    }
    ShowRecordState();
}

void TForm1::ShowRecordState() {
    QStringList parts;
    if (session_.Recording()) {
        parts << QStringLiteral("Recording script %1, %2 marked (Ctrl+M)")
                     .arg(QFileInfo(session_.Path()).fileName())
                     .arg(session_.Marks());
    }
    if (trace_.Recording())
        parts << QStringLiteral("Recording trace %1").arg(QFileInfo(trace_.Path()).fileName());
    if (MonitorWindow* window = Monitor1->Window()) window->ShowTraceRecording(trace_.Recording());
    RecordStatus->setText(parts.join(QStringLiteral("; ")));
    RecordStatus->setVisible(!parts.isEmpty());
}

bool TForm1::StartTraceRecording(const QString& path, QString* error) {
    const bool connected = ComPort1->Connected();
    if (!trace_.Start(path, connected, connected ? connectedAt_.elapsed() : 0, error)) return false;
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
        if (!StartScriptRecording(path, &error))
            ShowErrorBox(QStringLiteral("Cannot record the script %1:\n%2").arg(path, error));
    });
    dialog->open();
}

// --- window events --------------------------------------------------------------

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
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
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
        record->setEnabled(PowerOnDepth == 0);
        if (PowerOnDepth > 0) record->setToolTip(QStringLiteral("A script starts with the instrument off"));
    }
    menu->addAction(MarkScreenAction);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Help"), this, &TForm1::ShowHelp);
    menu->popup(event->globalPos());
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
