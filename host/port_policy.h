// What the window does about the serial port's errors and what its status
// bar says about the port. Plain rules, kept apart from the window.
#pragma once

#include <QSerialPort>
#include <QString>

namespace zeph::host {

enum class PortErrorAction {
    Ignore,   // nothing to do (no error, or one that leaves the link working)
    LoseLink, // the device is gone or broken: close the port once
};

// `configuring` is true while the line settings are applied after opening:
// a pseudo-terminal refuses the modem lines, which is no fault of the link.
PortErrorAction ClassifyPortError(QSerialPort::SerialPortError error, bool configuring);

enum class PortState { Closed, Open, Lost };

// The status bar's text for the port.
QString PortStatusText(const QString& portName, PortState state, const QString& reason = {});
// The error box's text for a port that would not open.
QString OpenFailureText(const QString& portName, const QString& reason);

} // namespace zeph::host
