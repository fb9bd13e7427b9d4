#include "sensors/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sensors {
namespace {

const char Help[] = R"(Usage: zeph-sensors [OPTION]...
Plays the instrument's attitude sensor (address 230) and compass sensor
(address 228) on one serial line: streams attitude and heading messages,
answers the display's commands and prints one line per command received.
Stops at Ctrl+C, on SIGTERM or at the end of standard input, and prints how
many frames it sent and received.

Line:
  --port PATH          use the serial device PATH (19200 baud, 8N1, raw);
                       while it is missing, wait for it
  (no --port)          create a pseudo-terminal in raw mode and print its
                       path; a display that is not connected yet, or that
                       goes away, is waited for
  --link PATH          with a pseudo-terminal: also make the symbolic link
                       PATH to it (an existing symbolic link is replaced)

Messages:
  --form 16|18         attitude message form: 18 carries the turn rate
                       (default 18)
  --subformat 0|4|5    attitude sub-format; 5 sends bank, pitch and heading
                       in tenths of a degree (default 0)
  --rate N             messages per second of each sensor (default 10)
  --attitude-rate N    attitude messages per second (0 to 100)
  --heading-rate N     compass heading messages per second (0 to 100)
  --status BYTE        status byte of the attitude messages, 0..255
                       (2: range exceeded, 16: negative G; default 0)
  --tilt N             tilt mode in the heading messages until the display
                       sets one, 0..255 (default 1)

Values (without any of these, a gentle flight: slow turns both ways, small
pitch changes and a little slip):
  --fixed              fixed values: those given below, the rest 0 (G 256)
  --heading DEG        heading 0..359 (implies --fixed, as do the others)
  --pitch DEG          pitch -90..90
  --bank DEG           bank -180..180
  --slip N             slip -127..127
  --turn N             turn rate in tenths of a degree per second
  --g N                G value, 256 to one g, 0..65535

Faults:
  --silent SENSOR      SENSOR (attitude or compass) sends nothing at all:
                       no messages, no answers; may be given twice
  --delay MS           answer commands MS milliseconds late (0..60000)
  --drop PERCENT       leave out PERCENT per cent of the frames to send
  --corrupt PERCENT    spoil the checksum of PERCENT per cent of them
  --seed N             seed of the drop and corrupt choices (default 1)

Other:
  --ignore-stdin       keep running at the end of standard input
  --help               show this help and exit

Every command frame for one of the two sensors is acknowledged, except the
tilt compensation command, whose mode then shows in the heading messages.
A deviation calibration start makes the compass sensor send raw magnetometer
messages (with growing minima and maxima) instead of headings until its end,
which it answers with a heading message.
)";

bool Fail(int& exitCode, const char* fmt, const char* a, const char* b = "") {
    std::fprintf(stderr, "zeph-sensors: ");
    std::fprintf(stderr, fmt, a, b);
    std::fprintf(stderr, "\nTry 'zeph-sensors --help'.\n");
    exitCode = 2;
    return false;
}

bool Number(const char* text, double lo, double hi, double& out) {
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}

bool Integer(const char* text, long lo, long hi, long& out) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

const char* const ValueOptions[] = {
    "--port",   "--link",   "--form",    "--subformat", "--rate",    "--attitude-rate", "--heading-rate",
    "--status", "--tilt",   "--heading", "--pitch",     "--bank",    "--slip",          "--turn",
    "--g",      "--silent", "--delay",   "--drop",      "--corrupt", "--seed",
};

bool TakesValue(const char* name) {
    for (const char* known : ValueOptions) {
        if (std::strcmp(name, known) == 0) return true;
    }
    return false;
}

} // namespace

std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
    Options o;
    exitCode = 0;
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
            std::fputs(Help, stdout);
            return std::nullopt;
        }
        if (std::strcmp(name, "--fixed") == 0) {
            o.fixed = true;
            continue;
        }
        if (std::strcmp(name, "--ignore-stdin") == 0) {
            o.ignoreStdin = true;
            continue;
        }
        if (!TakesValue(name)) {
            if (std::strncmp(name, "-", 1) == 0) {
                Fail(exitCode, "unknown option '%s'", name);
            } else {
                Fail(exitCode, "unexpected argument '%s'", name);
            }
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            Fail(exitCode, "option '%s' needs a value", name);
            return std::nullopt;
        }
        const char* value = argv[++i];
        double d = 0;
        long n = 0;
        bool ok = true;
        auto real = [&](double lo, double hi, double& out) {
            ok = Number(value, lo, hi, d) && ((out = d), true);
        };
        auto whole = [&](long lo, long hi, int& out) {
            ok = Integer(value, lo, hi, n) && ((out = static_cast<int>(n)), true);
        };
        auto fixedValue = [&](double lo, double hi, double& out) {
            real(lo, hi, out);
            o.fixed = true;
        };
        if (std::strcmp(name, "--port") == 0) {
            // An empty path would quietly mean a pseudo-terminal instead.
            o.port = value;
            ok = !o.port.empty();
        } else if (std::strcmp(name, "--link") == 0) {
            o.link = value;
            ok = !o.link.empty();
        } else if (std::strcmp(name, "--form") == 0) {
            whole(16, 18, o.form);
            ok = ok && (o.form == 16 || o.form == 18);
        } else if (std::strcmp(name, "--subformat") == 0) {
            whole(0, 5, o.subFormat);
            ok = ok && (o.subFormat == 0 || o.subFormat == 4 || o.subFormat == 5);
        } else if (std::strcmp(name, "--rate") == 0) {
            real(0, 100, o.attitudeRate);
            o.headingRate = o.attitudeRate;
        } else if (std::strcmp(name, "--attitude-rate") == 0) {
            real(0, 100, o.attitudeRate);
        } else if (std::strcmp(name, "--heading-rate") == 0) {
            real(0, 100, o.headingRate);
        } else if (std::strcmp(name, "--status") == 0) {
            whole(0, 255, o.status);
        } else if (std::strcmp(name, "--tilt") == 0) {
            whole(0, 255, o.tilt);
        } else if (std::strcmp(name, "--heading") == 0) {
            fixedValue(0, 359, o.heading);
        } else if (std::strcmp(name, "--pitch") == 0) {
            fixedValue(-90, 90, o.pitch);
        } else if (std::strcmp(name, "--bank") == 0) {
            fixedValue(-180, 180, o.bank);
        } else if (std::strcmp(name, "--slip") == 0) {
            fixedValue(-127, 127, o.slip);
        } else if (std::strcmp(name, "--turn") == 0) {
            fixedValue(-32767, 32767, o.turn);
        } else if (std::strcmp(name, "--g") == 0) {
            fixedValue(0, 65535, o.g);
        } else if (std::strcmp(name, "--silent") == 0) {
            if (std::strcmp(value, "attitude") == 0) {
                o.attitudeSilent = true;
            } else if (std::strcmp(value, "compass") == 0) {
                o.compassSilent = true;
            } else {
                Fail(exitCode, "--silent takes 'attitude' or 'compass', not '%s'", value);
                return std::nullopt;
            }
        } else if (std::strcmp(name, "--delay") == 0) {
            whole(0, 60000, o.delayMs);
        } else if (std::strcmp(name, "--drop") == 0) {
            real(0, 100, o.dropPercent);
        } else if (std::strcmp(name, "--corrupt") == 0) {
            real(0, 100, o.corruptPercent);
        } else if (std::strcmp(name, "--seed") == 0) {
            int seed = 0;
            whole(0, 2147483647L, seed);
            o.seed = static_cast<unsigned>(seed);
        }
        if (!ok) {
            Fail(exitCode, "bad value '%s' for %s", value, name);
            return std::nullopt;
        }
    }
    if (!o.link.empty() && !o.port.empty()) {
        Fail(exitCode, "%s%s", "--link goes with a pseudo-terminal, not with --port");
        return std::nullopt;
    }
    return o;
}

} // namespace sensors
