#include "host/port_policy.h"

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

QString PortStatusText(const QString& portName, PortState state) {
    const QString name = portName.isEmpty() ? QStringLiteral("(none)") : portName;
    switch (state) {
    case PortState::Open: return QStringLiteral("Port %1: open").arg(name);
    case PortState::Lost:
        // What the system says ("Resource temporarily unavailable") is no
        // news to the user; what happened on the line is.
        return name.startsWith(QLatin1String("/dev/pts/"))
                   ? QStringLiteral("Port %1: link lost, the other end closed the line; port closed")
                         .arg(name)
                   : QStringLiteral("Port %1: link lost, the device is gone (unplugged?); port closed")
                         .arg(name);
    case PortState::Closed: break;
    }
    return QStringLiteral("Port %1: closed").arg(name);
}

QString LinkLostLogText(const QString& portName, const QString& systemReason) {
    return QStringLiteral("zeph: port %1: link lost: %2")
        .arg(portName, systemReason.isEmpty() ? QStringLiteral("no reason given") : systemReason);
}

QString OpenFailureText(const QString& portName, const QString& reason) {
    return QStringLiteral("Cannot open port %1: %2")
        .arg(portName.isEmpty() ? QStringLiteral("(none)") : portName, reason);
}

} // namespace zeph::host
