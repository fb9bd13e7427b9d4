// ComPort1: the sensor line, 19200 baud, 8 data bits, no parity, one stop
// bit, no flow control, modem lines off. Received bytes are announced on the
// window's thread; a port that goes away is closed once and reported once.
#pragma once

#include <QObject>
#include <QSerialPort>
#include <QString>

#include "base/types.h"

namespace zeph::host {

class ComPort : public QObject {
    Q_OBJECT
  public:
    explicit ComPort(QObject* parent = nullptr);

    // Opens `name` (a port name or a device path). On failure the port stays
    // closed and `reason` gets the system's explanation.
    bool Open(const QString& name, QString* reason);
    void Close();
    // True between a successful Open and the next Close or lost link.
    bool Connected() const { return port_.isOpen() && !lossPending_; }
    QString PortName() const { return name_; }
    // Whether the port opened last is a pseudo-terminal, as it was then: a
    // lost peer may take its symbolic link with it.
    bool PseudoTerminal() const { return pseudoTerminal_; }
    void Write(u8 b);
    // Copies up to `count` waiting bytes; returns how many it copied.
    qint64 Read(char* bytes, qint64 count);
    qint64 BytesAvailable() const { return port_.bytesAvailable(); }

  signals:
    // Bytes are waiting (OnRxChar).
    void RxChar();
    // The device went away; the port has been closed.
    void LinkLost(const QString& reason);

  private:
    void OnError(QSerialPort::SerialPortError error);
    void FinishLoss();

    QSerialPort port_;
    QString name_;
    QString lossReason_;
    bool pseudoTerminal_ = false;
    bool configuring_ = false;
    bool lossPending_ = false;
};

} // namespace zeph::host
