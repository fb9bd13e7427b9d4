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

enum class PortState {
    Closed,
    Open,
    PeerClosed, // the link was lost: the other end of a pseudo-terminal closed it
    DeviceGone, // the link was lost: any other device went away
};

// Whether the port named is one end of a pseudo-terminal, through any
// symbolic links on the way (zeph-sensors --link makes one). A name that is
// not a path ("ttyUSB0", "pts/3") is a device in /dev.
bool IsPseudoTerminal(const QString& portName);

// The status bar's text for the port; a lost link in the user's words.
QString PortStatusText(const QString& portName, PortState state);
// The line for the program's log when the link is lost (state PeerClosed or
// DeviceGone). A pseudo-terminal's far end closing is the whole cause: what
// the system says then is left over from some earlier call ("Resource
// temporarily unavailable"). A device that went away has the system's reason.
QString LinkLostLogText(const QString& portName, PortState state, const QString& systemReason);
// What the status bar and the logs say of a port that would not open: its
// name and the system's reason, on one line.
QString OpenFailureText(const QString& portName, const QString& reason);

} // namespace zeph::host
