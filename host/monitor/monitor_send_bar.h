// The link monitor's send field: a line of hex bytes or a frame
// (monitor/send_text.h) put on the line while the port is open, with the
// lines sent before a key press away (up and down). A bad line, or one
// typed while the port is closed, stays in the field and the bar says why.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zeph::host {

class MonitorSendBar : public QWidget {
    Q_OBJECT
  public:
    explicit MonitorSendBar(QWidget* parent);

    QLineEdit* SendEdit;
    QPushButton* SendButton;
    QLabel* Status;

    // Whether the port is open: nothing is sent while it is closed.
    void SetPortOpen(bool open);
    // Sends the field's line (as Enter does); false, said in Status, when
    // nothing was sent.
    bool SendLine();
    const QStringList& History() const { return history_; }

  signals:
    // The bytes to write to the port, already checked.
    void SendBytes(const QByteArray& bytes);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowStatus(const QString& text, bool fault);
    bool portOpen_ = false;
    QStringList history_;    // oldest first
    qsizetype browsing_ = 0; // the history line shown; history_.size() is the line being typed
    QString typing_;         // the line being typed, kept while browsing the history
};

} // namespace zeph::host
