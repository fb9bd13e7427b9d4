/*
 * Turns the arguments into a set of options or one error text, and words the messages for a
 * display that cannot be used and for the help. Parsing is a single pass that stops at the first
 * argument it cannot take; combinations that exclude each other are judged only after the pass, so
 * the order of the options does not matter to them. Text that came from outside goes through one
 * escaping helper before a message quotes it. The functions only return values: printing and
 * exiting are left to the caller.
 */
#include "host/options.h"

#include "cli/durations.h"
#include "cli/message_text.h"

namespace zeph::host {
namespace {

// An argument as a message may show it: escaped, a long one cut.
QString ShownArgument(const QString& text) {
    return QString::fromStdString(cli::Shown(text.toLocal8Bit().toStdString()));
}

// The longest frame period taken: a frame a minute is already useless.
constexpr int MaxFrameMs = 60000;

// Milliseconds, or a time with its unit ("20ms", "0.02s").
bool ParseFrameMs(const QString& text, int& out) {
    // Both branches hold the value to 0 to MaxFrameMs and write out only on success, so a refused
    // value leaves the earlier period in place. "0.02s" gives 20, as does a plain "20"; "60001" is
    // refused.
    const std::string written = text.toStdString();
    if (cli::HasTimeUnit(written)) {
        std::int64_t ms = 0;
        std::string must;
        // The reader's own wording in must is dropped, since the caller has one message for every
        // bad period.
        if (!cli::ReadTime(written, cli::TimeUnit::Milliseconds, 0, MaxFrameMs, ms, must)) return false;
        out = static_cast<int>(ms);
        return true;
    }
    // toInt also clears ok for empty text and for numbers too large for an int, so an empty
    // --frame-ms value needs no check of its own.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < 0 || value > MaxFrameMs) return false;
    out = value;
    return true;
}

} // namespace

ParsedOptions ParseOptions(const QStringList& arguments) {
    ParsedOptions result;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        QString name = arg;
        QString value;
        bool hasValue = false;
        // Only the first equals sign splits, so "--port=a=b" gives the name "--port" and the value
        // "a=b". Without the leading "--" the argument stays whole.
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
            hasValue = true;
        }
        if (name == QLatin1String("-h") || name == QLatin1String("--help")) {
            result.options.help = true;
            continue;
        }
        // A switch takes no value: "--power-on=1" fails this test and the ones below, and ends as
        // an unknown option quoted in full.
        if (name == QLatin1String("--power-on") && !hasValue) {
            result.options.powerOn = true;
            continue;
        }
        if (name == QLatin1String("--connect") && !hasValue) {
            result.options.connect = true;
            continue;
        }
        if (name == QLatin1String("--demo") && !hasValue) {
            result.options.demo = true;
            continue;
        }
        if (name == QLatin1String("--monitor") && !hasValue) {
            result.options.monitor = true;
            continue;
        }
        // Names are checked before a value is fetched, so an unknown last argument is reported as
        // unknown and not as lacking a value. It also leaves --frame-ms as the only name that can
        // reach the final branch below.
        if (name != QLatin1String("--port") && name != QLatin1String("--frame-ms") &&
            name != QLatin1String("--open") && name != QLatin1String("--state")) {
            result.error = QStringLiteral("unknown option: %1").arg(ShownArgument(arg));
            return result;
        }
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                result.error = QStringLiteral("%1 needs a value").arg(name);
                return result;
            }
            // Stepping i here keeps the loop from reading the value again as an option.
            value = arguments[++i];
        }
        if (name == QLatin1String("--port")) {
            // An empty string in the options means that no port was given, so "--port=" must not
            // pass as a choice; the same holds for --open and --state.
            if (value.isEmpty()) {
                result.error = QStringLiteral("--port needs a port name");
                return result;
            }
            result.options.port = value;
        } else if (name == QLatin1String("--open")) {
            if (value.isEmpty()) {
                result.error = QStringLiteral("--open needs a trace file");
                return result;
            }
            result.options.open = value;
        } else if (name == QLatin1String("--state")) {
            if (value.isEmpty()) {
                result.error = QStringLiteral("--state needs a state file");
                return result;
            }
            result.options.state = value;
        } else if (!ParseFrameMs(value, result.options.frameMs)) {
            // The user's text is put in last, so a "%1" inside it is not taken for a placeholder.
            result.error = QStringLiteral("--frame-ms takes 0 to %1 milliseconds, not \"%2\"")
                               .arg(MaxFrameMs)
                               .arg(ShownArgument(value));
            return result;
        }
    }
    // Only one conflict is reported, that of --demo with --port first. When --state meets both
    // --demo and --power-on, the message names --demo.
    if (result.options.demo && !result.options.port.isEmpty()) {
        result.error = QStringLiteral("--demo makes its own port; it does not go with --port");
    } else if (!result.options.state.isEmpty() && (result.options.demo || result.options.powerOn)) {
        result.error =
            QStringLiteral("--state starts the unit as the state has it; it does not go with %1")
                .arg(result.options.demo ? QStringLiteral("--demo") : QStringLiteral("--power-on"));
    }
    return result;
}

QString NoDisplayText(const QByteArray& display, const QByteArray& platform, const QByteArray& source) {
    // Another platform than the display's own (xcb) failed for reasons of its own.
    if (!platform.isEmpty() && !platform.startsWith("xcb")) {
        // Both texts go in with one call to arg, so a "%2" within the platform's name stays as it
        // is. A platform such as "wayland" gets this message; an empty one, or one starting with
        // "xcb", gets the display message below.
        return QStringLiteral("Qt's platform \"%1\" (from %2) cannot be started; without it the window "
                              "uses the display, or run it under Xvfb: xvfb-run -a zeph [OPTIONS]")
            .arg(ShownArgument(QString::fromLocal8Bit(platform)), QString::fromLatin1(source));
    }
    const QString what = display.isEmpty() ? QStringLiteral("DISPLAY is not set")
                                           : QStringLiteral("display %1 cannot be opened")
                                                 .arg(ShownArgument(QString::fromLocal8Bit(display)));
    return QStringLiteral("the window needs a display, but %1; without one, run it under Xvfb: "
                          "xvfb-run -a zeph [OPTIONS]")
        .arg(what);
}

QString UsageText() {
    // The default period is filled in from its constant, so the help follows a change to it.
    // Another percent sign followed by a digit in this text would be read as a placeholder too.
    return QStringLiteral(
               "Usage: zeph [--port NAME] [--connect] [--frame-ms N] [--power-on] [--monitor] [--open FILE]\n"
               "  or:  zeph [--port NAME] [--connect] [--frame-ms N] [--monitor] --state FILE\n"
               "  or:  zeph --demo [--frame-ms N] [--monitor] [--open FILE]\n"
               "  or:  zeph --help | --version\n"
               "\n"
               "Runs the instrument's own logic in a window: its face with the LCD, keys\n"
               "and knob, sliders that stand in for the sensors, a serial port for real\n"
               "ones and a log of every byte on the line.\n"
               "\n"
               "Options:\n"
               "  --port NAME     serial port to connect to (a name from the list or a path)\n"
               "  --connect       connect to the port as soon as the window shows\n"
               "  --frame-ms N    frame period in milliseconds, or a time with its unit (20ms,\n"
               "                  0.02s; default %1; 0 unpaced)\n"
               "  --power-on      press ON as soon as the window shows\n"
               "  --demo          start zeph-sensors on a new pseudo-terminal, connect to it and\n"
               "                  power on: the whole instrument live; closing the window ends\n"
               "                  the simulator\n"
               "  --monitor       open the link monitor with the window\n"
               "  --open FILE     open the saved link trace FILE in a monitor window of its own\n"
               "  --state FILE    start from the saved state FILE (zeph-bench's save state): the\n"
               "                  unit powered as it was, the sliders, Key Fast and the picture\n"
               "  -h, --help      this text\n"
               "  --version       the program's name and version\n")
        .arg(DefaultFrameMs);
}

} // namespace zeph::host
