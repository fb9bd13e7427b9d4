// The emulator's command line.
#pragma once

#include <QString>
#include <QStringList>

#include "core/host.h"

namespace zeph::host {

inline constexpr int DefaultFrameMs = FramePeriodMs;

struct HostOptions {
    QString port;                 // empty: the system's first serial port
    int frameMs = DefaultFrameMs; // frame period; 0 runs unpaced
    bool powerOn = false;         // press ON as soon as the window shows
    bool connect = false;         // press Connect as soon as the window shows
    bool demo = false;            // start zeph-sensors for this window, connect there and power on
    bool monitor = false;         // open the link monitor with the window
    QString open;                 // a saved trace to open in a monitor window of its own
    QString state;                // a saved state to start from, powered as it was
    bool help = false;
};

struct ParsedOptions {
    HostOptions options;
    QString error; // empty when the arguments were understood
};

// Arguments without the program name.
ParsedOptions ParseOptions(const QStringList& arguments);
QString UsageText();
// Why the window cannot start when Qt's platform does not start (display:
// the DISPLAY variable; platform: the one asked for, empty for Qt's default,
// and source where it was asked for), and how to run it without a display.
QString NoDisplayText(const QByteArray& display, const QByteArray& platform, const QByteArray& source);

} // namespace zeph::host
