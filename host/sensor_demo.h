// The demo: zeph-sensors started for this window on a new pseudo-terminal.
// Once the simulator names its pseudo-terminal, the window connects there
// and powers on. The simulator's lines go to standard output; it ends with
// this object, and with this process should that die first.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

namespace zeph::host {

class TForm1;

class SensorDemo : public QObject {
    Q_OBJECT
  public:
    explicit SensorDemo(TForm1& form);
    ~SensorDemo() override;

    // zeph-sensors next to this program, or in the build tree's sensors/
    // beside its host/; empty when there is none.
    static QString FindProgram();

    // Starts the program (no shell, no arguments of the user's). A failure
    // to start, or an end before it named its port, is shown as an error.
    void Start(const QString& program);
    // Ends the simulator (SIGTERM, then a kill if it lingers) and returns
    // its exit status; -1 when it did not exit by itself.
    int Stop();
    // Everything the simulator printed so far.
    const QString& Output() const { return output_; }

  private:
    void ReadOutput();
    void Fail(const QString& reason);

    TForm1& form_;
    QProcess process_;
    QByteArray pending_;
    QString output_;
    bool named_ = false;
    bool stopping_ = false;
};

} // namespace zeph::host
