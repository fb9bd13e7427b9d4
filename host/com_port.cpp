/*
 * Drives a QSerialPort through its signals: arriving data is passed on as RxChar, and errors go
 * through ClassifyPortError. An error that costs the link takes two steps: OnError marks it
 * pending, which already stops Read and Write, and FinishLoss closes the port from the event loop
 * and emits LinkLost.
 */
#include "host/com_port.h"

#include <QTimer>

#include "host/port_policy.h"

namespace zeph::host {

ComPort::ComPort(QObject* parent) : QObject(parent) {
    connect(&port_, &QSerialPort::readyRead, this, &ComPort::RxChar);
    connect(&port_, &QSerialPort::errorOccurred, this, &ComPort::OnError);
}

bool ComPort::Open(const QString& name, QString* reason) {
    // An open port is kept as it is; name and reason are then ignored.
    if (port_.isOpen()) return true;
    name_ = name;
    port_.setPortName(name);
    port_.setBaudRate(QSerialPort::Baud19200);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.clearError();
    if (!port_.open(QIODevice::ReadWrite)) {
        if (reason != nullptr) *reason = port_.errorString();
        port_.clearError();
        return false;
    }
    pseudoTerminal_ = IsPseudoTerminal(name);
    // A pseudo-terminal has no modem lines and refuses these: that is fine.
    configuring_ = true;
    // OnError can run inside these calls, so configuring_ is raised before them and dropped after.
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    port_.clear(QSerialPort::AllDirections);
    configuring_ = false;
    port_.clearError();
    // A FinishLoss still queued from before a Close and reopen finds this false and leaves the new
    // connection alone.
    lossPending_ = false;
    return true;
}

void ComPort::Close() {
    if (port_.isOpen()) port_.close();
    port_.clearError();
}

void ComPort::Write(u8 b) {
    if (!Connected()) return;
    const char c = static_cast<char>(b);
    port_.write(&c, 1);
}

qint64 ComPort::Read(char* bytes, qint64 count) {
    if (!Connected()) return 0;
    const qint64 n = port_.read(bytes, count);
    // QSerialPort gives -1 on failure; callers get 0.
    return n < 0 ? 0 : n;
}

void ComPort::OnError(QSerialPort::SerialPortError error) {
    if (ClassifyPortError(error, configuring_) != PortErrorAction::LoseLink) return;
    // A vanished device reports its error again and again until the port is
    // closed; close it once, later, outside the port's own notification.
    if (lossPending_ || !port_.isOpen()) return;
    lossPending_ = true;
    lossReason_ = port_.errorString();
    QTimer::singleShot(0, this, &ComPort::FinishLoss);
}

void ComPort::FinishLoss() {
    if (!lossPending_) return;
    port_.close();
    port_.clearError();
    lossPending_ = false;
    emit LinkLost(lossReason_);
}

} // namespace zeph::host
