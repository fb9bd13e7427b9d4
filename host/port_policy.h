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

// The status bar's text for the port. A lost link is told in the user's
// words: the other end of a pseudo-terminal closed the line, any other device
// went away.
QString PortStatusText(const QString& portName, PortState state);
// The line for the program's log when the link is lost: the system's reason.
QString LinkLostLogText(const QString& portName, const QString& systemReason);
// What the status bar and the logs say of a port that would not open: its
// name and the system's reason, on one line.
QString OpenFailureText(const QString& portName, const QString& reason);

} // namespace zeph::host
