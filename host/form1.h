// Form1: the emulator's one window. Its panels (the face, the slider panel,
// the port and log panel) hold the controls, under the names of the
// instrument's desktop form; the window's handlers, named for those controls,
// only call the instrument's input functions and keep the window's own books
// (labels, port, log, recordings).
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <optional>

#include "core/host.h"
#include "host/first_paint.h"
#include "host/frame_pacer.h"
#include "host/log_buffer.h"
#include "host/options.h"
#include "host/session_recorder.h"
#include "host/trace_recorder.h"
#include "hosting/unit_line.h"
#include "monitor/session.h"

class QAction;
class QMenu;
class QTimer;

namespace zeph::hosting {
struct SavedState;
}

namespace zeph::host {

class ComPort;
class FacePanel;
class LinkMonitor;
class LinkPanel;
class SliderPanel;

class TForm1 : public QWidget, private hosting::PortEnd {
    Q_OBJECT
  public:
    explicit TForm1(const HostOptions& options = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // The handlers, named for the form's controls they serve. Besides the
    // controls, the keys, the wheel, the command line and the tests call them.
    void Button1Click(); // ON
    void Button2Click(); // OFF
    void Button3Click(); // Connect
    void Button4Click(); // Disconnect
    void Button5Click(); // the knob clockwise
    void Button6Click(); // the knob anticlockwise
    void Image3Click();  // the key F1
    void Image5Click();  // the push button
    void Image6Click();  // the key F2
    // The slider at index (SliderRanges' order: TrackBar1 to TrackBar6)
    // moved: its value goes to the instrument and to the label beside it.
    void SliderMoved(int index);
    void Timer1Timer();    // the 100 ms timer
    void ComPort1RxChar(); // bytes arrived on the serial port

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
    // Opens a saved trace in a monitor window of its own; a file that cannot
    // be read is said in a message box. False then.
    bool OpenTrace(const QString& path);
    // The same for the trace named on the command line (--open), whose
    // failure is said on standard error too, for whoever started the window
    // from a shell.
    bool OpenGivenTrace(const QString& path);
    // Opens a saved state (docs/saved-states.md): the unit as it stood,
    // powered as it was (a state of a running unit goes on running here, and
    // the call returns when it is switched off), the sliders, Key Fast, the
    // lamp and the picture as they were. A file that cannot be read, or a
    // moment the unit cannot take a state in, is said in a message box and
    // changes nothing. False then.
    bool OpenState(const QString& path);
    // The same for the state named on the command line (--state), whose
    // failure is said on standard error too.
    bool OpenGivenState(const QString& path);
    // Open State... in the face's menu.
    void AskOpenState();
    // The monitor's send field: writes the bytes to the port and logs them;
    // false while the port is closed.
    bool SendFromMonitor(const QByteArray& bytes);
    // Moves the monitor's new records into its table and renews the health
    // line (each timer tick; frames move the records only).
    void FlushMonitor();
    // The health line and its tooltip in the status bar.
    void ShowHealth();
    // Bytes received since the port was last opened.
    qint64 BytesReceived() const { return bytesReceived_; }
    void SaveLogTo(const QString& path, QString* error) const;
    bool SaveLcdPictureTo(const QString& path) const;
    // The text of the face's Help entry: the keys, the lamp, OFF.
    static QString HelpText();
    // The face's context menu as it stands now, not yet shown; it deletes
    // itself when closed.
    QMenu* FaceMenu();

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
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // Opens the trace in a monitor window, or says why it cannot, in a
    // message box and, when asked, on standard error.
    bool ShowTrace(const QString& path, bool sayOnStandardError);
    // The same for a saved state: why it cannot be opened now (empty when it
    // can), and the window's share of it put back.
    bool LoadState(const QString& path, bool sayOnStandardError);
    QString LoadRefusal(const hosting::SavedState& state) const;
    void PutHostState(const hosting::SavedState& state);
    // The controls are the panels', under their names on the form, which are
    // also their object names: the window's tests find them by those.
    FacePanel* face_;
    SliderPanel* sliders_;
    LinkPanel* link_;
    LinkMonitor* Monitor1;     // the line decoded, for the health line and the monitor's window
    QAction* MarkScreenAction; // Ctrl+M
    QTimer* Timer1;            // the instrument's timer
    ComPort* ComPort1;         // the serial port

    // The panels' controls to the handlers.
    void ConnectFace();
    void ConnectSliders();
    // And the port, the link monitor and the window's shortcuts.
    void ConnectLink();
    void ShowPortState();
    // Connect and Disconnect as the port allows, and the sliders' look.
    void ShowPortControls();
    void OnLinkLost(const QString& reason);
    // The unit line's port end: the serial port.
    void Write(u8 b) override;
    void ShowErrorBox(const QString& text);
    void AskSaveLog();
    void AskSaveLcdPicture();
    void AskRecordScript();
    void AskRecordTrace();
    void ShowRecordState();
    void ShowHelp();

    HostOptions options_;
    // Made aside while the controls are built (from the window's font on).
    std::optional<FirstPaintWork> firstPaint_;
    LogBuffer log_;
    // The line, both ways, from Connect to Disconnect: fed once here, it
    // hands its bytes and records to the link monitor, the trace recording
    // and the script recording.
    // The session's clock is the steady clock, moved on to a saved state's
    // time when one is opened.
    monitor::Micros clockOffsetUs_ = 0;
    monitor::Session line_{[this] { return monitor::SteadyMicros() + clockOffsetUs_; },
                           monitor::Session::Line::Closed};
    hosting::UnitLine unitLine_{line_, *this};
    SessionRecorder session_;
    TraceRecorder trace_{line_};
    QElapsedTimer clock_;    // steady
    QElapsedTimer logShown_; // since Memo1 last took lines
    FramePacer pacer_;
    qint64 framesPresented_ = 0;
    qint64 picturesFilled_ = 0;
    qint64 bytesReceived_ = 0;
    bool closePending_ = false;
};

} // namespace zeph::host
