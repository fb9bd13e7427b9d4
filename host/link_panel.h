// The port and log panel: Connect and Disconnect, the communication log, and
// the status bar with the port's name and state, the link's health (a button
// that opens the link monitor), the recordings' mark and the port field,
// under the names of the instrument's desktop form. The port, the line and
// what they say are the window's: it connects the controls to its handlers
// and tells the panel what to show.
#pragma once

#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace zeph::host {

class HealthButton;
class PortComboBox;

class LinkPanel : public QWidget {
    Q_OBJECT
  public:
    // The log keeps its newest logLines lines; port is the port field's
    // name to start with (none: the system's first).
    LinkPanel(QWidget* form, int logLines, const QString& port);

    QPushButton* Button3;     // Connect
    QPushButton* Button4;     // Disconnect
    QGroupBox* GroupBox1;     // "Communication Window", around the log
    QPlainTextEdit* Memo1;    // the communication log
    QStatusBar* StatusBar1;   // the port's state, the link's health, the recordings, the port's name
    QLabel* PortStatus;       // the port's name and state
    HealthButton* LinkHealth; // the health line, a button that opens the link monitor
    QLabel* RecordStatus;     // the script or trace being recorded
    PortComboBox* PortBox;    // the port to open: one of the system's, or a typed name

    // The port field's name as typed; empty for the system's first port.
    QString ChosenPortName() const;
    // The port's state, and what its tooltip adds.
    void ShowPortState(const QString& text, const QString& tip);
    // Connect and Disconnect as an open, or a closed, port allows.
    void ShowPortOpen(bool open);
    // The red mark while anything is being recorded, the recordings in its tooltip.
    void ShowRecordings(const QStringList& recordings);

  signals:
    // "Save Log..." from the log's menu.
    void SaveLogChosen();
};

} // namespace zeph::host
