// Form1: the emulator's one window. Its controls keep the names of the
// instrument's desktop form; its handlers only call the instrument's input
// functions and keep the window's own books (labels, port, log).
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include "core/host.h"
#include "host/frame_pacer.h"
#include "host/log_buffer.h"
#include "host/options.h"
#include "host/session_recorder.h"
#include "host/trace_recorder.h"
#include "lcd/framebuffer.h"
#include "monitor/session.h"

class QCheckBox;
class QComboBox;
class QAction;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QStatusBar;
class QTimer;
class QToolButton;
class QFrame;

namespace zeph::host {

class ClickArea;
class ComPort;
class LampShape;
class LcdView;
class LinkMonitor;

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm1(const HostOptions& options = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // Face.
    QLabel* Image2;
    LampShape* Shape1;
    QFrame* Panel1;
    LcdView* Image1;
    ClickArea* Image3;
    ClickArea* Image5;
    ClickArea* Image6;
    QPushButton* Button5;
    QPushButton* Button6;
    QPushButton* Button1;
    QPushButton* Button2;
    // Simulation inputs.
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label12;
    QSlider* TrackBar1;
    QSlider* TrackBar2;
    QSlider* TrackBar3;
    QSlider* TrackBar4;
    QSlider* TrackBar5;
    QSlider* TrackBar6;
    QCheckBox* CheckBox3;
    // Link.
    QPushButton* Button3;
    QPushButton* Button4;
    QGroupBox* GroupBox1;
    QPlainTextEdit* Memo1;
    QStatusBar* StatusBar1;
    QComboBox* PortBox;
    QLabel* PortStatus;
    // The link monitor: the health line, a button that opens its window.
    QToolButton* LinkHealth;
    LinkMonitor* Monitor1;
    QLabel* RecordStatus;
    QAction* MarkScreenAction; // Ctrl+M
    QTimer* Timer1;
    ComPort* ComPort1;

    // Handlers.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Image3Click();
    void Image5Click();
    void Image6Click();
    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();
    void TrackBar4Change();
    void TrackBar5Change();
    void TrackBar6Change();
    void Timer1Timer();
    void ComPort1RxChar();

    // What the instrument reaches through its host interface.
    void ProcessEvents();
    void PresentFrame();
    void SetLamp(Lamp colour);
    bool KeyFastChecked() const;
    bool PortConnected() const;
    void WriteByte(u8 b);
    void AppendLog(const char* line);

    // What the command line asks for, once the event loop runs: Connect
    // (--connect), then ON (--power-on).
    void StartUp();
    // Takes the port name, connects and powers on (the demo, once its
    // simulator has named its port).
    void ConnectAndPowerOn(const QString& port);

    // Moves waiting log lines into Memo1.
    void FlushLog();
    // Frames presented, and of them the ones that changed the LCD picture.
    qint64 FramesPresented() const { return framesPresented_; }
    qint64 PicturesFilled() const { return picturesFilled_; }
    // Opens the link monitor's window (Ctrl+L).
    void ShowLinkMonitor();
    // Moves the monitor's new records into its table and renews the health
    // line (each timer tick; frames move the records only).
    void FlushMonitor();
    // Bytes received since the port was last opened.
    qint64 BytesReceived() const { return bytesReceived_; }
    void SaveLogTo(const QString& path, QString* error) const;
    bool SaveLcdPictureTo(const QString& path) const;
    // The text of the face's Help entry: the keys, the lamp, OFF.
    static QString HelpText();

    // "Record Script...": the session from now on as a bench script at path,
    // starting from the inputs as they stand. Only while the instrument is
    // off, since a script starts there. False with the reason in error.
    bool StartScriptRecording(const QString& path, QString* error);
    void StopScriptRecording();
    bool RecordingScript() const { return session_.Recording(); }
    // "Mark Screen": the picture shown becomes a golden beside the script.
    void MarkScreen();
    // "Record Trace...": both directions of the line, in the link trace
    // format, from the Connect that opened it. False with the reason in
    // error when the file cannot be written.
    bool StartTraceRecording(const QString& path, QString* error);
    void StopTraceRecording();
    // The link monitor's record button: stops a recording, or asks where to start one.
    void ToggleTraceRecording();
    bool RecordingTrace() const { return trace_.Recording(); }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void BuildFace();
    void BuildSliders();
    void BuildLink();
    void ShowPortState();
    // Connect and Disconnect as the port allows, and the sliders' look.
    void ShowPortControls();
    // The sliders greyed, with a tooltip that says why, while the port is open.
    void ShowSlidersFor(bool open);
    void OnLinkLost(const QString& reason);
    void ShowErrorBox(const QString& text);
    void AskSaveLog();
    void AskSaveLcdPicture();
    void AskRecordScript();
    void AskRecordTrace();
    void ShowRecordState();
    void ShowHelp();
    QString ChosenPortName() const;

    HostOptions options_;
    LogBuffer log_;
    // The line, both ways, from Connect to Disconnect: fed once here, it
    // hands its bytes and records to the link monitor, the trace recording
    // and the script recording.
    monitor::Session line_{monitor::SteadyMicros, monitor::Session::Line::Closed};
    SessionRecorder session_;
    TraceRecorder trace_{line_};
    QElapsedTimer clock_;    // steady
    QElapsedTimer logShown_; // since Memo1 last took lines
    FramePacer pacer_;
    u8 presented_[FrameBufferSize] = {};
    qint64 framesPresented_ = 0;
    qint64 picturesFilled_ = 0;
    qint64 bytesReceived_ = 0;
    int wheelAngle_ = 0;
    bool closePending_ = false;
};

} // namespace zeph::host
