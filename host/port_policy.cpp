#include "host/port_policy.h"

#include <QFileInfo>

namespace zeph::host {

PortErrorAction ClassifyPortError(QSerialPort::SerialPortError error, bool configuring) {
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
        // An unplugged adapter or a peer that closed its end of a
        // pseudo-terminal: the port keeps reporting this until closed.
        return configuring ? PortErrorAction::Ignore : PortErrorAction::LoseLink;
    default:
        // Open failures are reported by the open call itself; a refused
        // modem-line or setting call leaves the data path working.
        return PortErrorAction::Ignore;
    }
}

bool IsPseudoTerminal(const QString& portName) {
    if (portName.isEmpty()) return false;
    // As the serial port takes a name: a path, or a device in /dev.
    const bool path = portName.startsWith(QLatin1Char('/')) || portName.startsWith(QLatin1String("./")) ||
                      portName.startsWith(QLatin1String("../"));
    const QString device = path ? portName : QStringLiteral("/dev/") + portName;
    return QFileInfo(device).canonicalFilePath().startsWith(QLatin1String("/dev/pts/"));
}

QString PortStatusText(const QString& portName, PortState state) {
    const QString name = portName.isEmpty() ? QStringLiteral("(none)") : portName;
    switch (state) {
    case PortState::Open: return QStringLiteral("Port %1: open").arg(name);
    // What the system says is no news to the user; what happened on the line is.
    case PortState::PeerClosed:
        return QStringLiteral("Port %1: link lost, the other end closed the line; port closed").arg(name);
    case PortState::DeviceGone:
        return QStringLiteral("Port %1: link lost, the device is gone (unplugged?); port closed").arg(name);
    case PortState::Closed: break;
    }
    return QStringLiteral("Port %1: closed").arg(name);
}

QString LinkLostLogText(const QString& portName, PortState state, const QString& systemReason) {
    QString cause = systemReason.isEmpty() ? QStringLiteral("no reason given") : systemReason;
    if (state == PortState::PeerClosed) cause = QStringLiteral("the other end closed the line");
    return QStringLiteral("zeph: port %1: link lost: %2").arg(portName, cause);
}

QString OpenFailureText(const QString& portName, const QString& reason) {
    return QStringLiteral("Cannot open port %1: %2")
        .arg(portName.isEmpty() ? QStringLiteral("(none)") : portName, reason);
}

} // namespace zeph::host
