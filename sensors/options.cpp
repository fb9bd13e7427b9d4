/*
 * Turns the command line into one Options value, or into nothing plus the exit code that main
 * returns. ParseOptions works in two stages: a loop stores one argument after another, then checks
 * across options run on the finished set, because options may come in any order. The failure state
 * is kept in args; the value reader and the later checks look at it before they speak, and it
 * decides the result at the end. The path checks look at the file system without changing it, as
 * main opens the port and makes the link afterwards.
 */
#include "sensors/options.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <type_traits>

#include "cli/message_text.h"
#include "cli/options.h"
#include "sensors/link_owner.h"
#include "sensors/values.h"

namespace sensors {
namespace {

// Why PATH cannot be the serial device, or "" when it can (or does not exist
// yet: the sensors wait for it).
std::string PortProblem(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a character device is accepted as the device. Any
    // failure of stat, not just a missing file, counts as "not there yet".
    if (stat(path.c_str(), &st) != 0 || S_ISCHR(st.st_mode)) return "";
    // The texts from here on are the tail of a sentence: ParseOptions puts "--port PATH: " in
    // front of them.
    if (S_ISDIR(st.st_mode)) return "is a folder, not a serial device";
    if (S_ISREG(st.st_mode)) return "is a regular file, not a serial device";
    return "is not a serial device";
}

// Why PATH cannot become the symbolic link, or "".
std::string LinkProblem(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, so a dangling link still counts as existing and may be
    // replaced. With stat it would look like a missing file, and a link to a regular file would
    // look like the file.
    if (lstat(path.c_str(), &st) == 0) return S_ISLNK(st.st_mode) ? "" : "exists and is not a symbolic link";
    const std::size_t slash = path.find_last_of('/');
    // The folder that would hold the link: "pty" gives ".", "/pty" gives "/", and "/tmp/pty" gives
    // "/tmp". The slash at position 0 needs its own case, since substr(0, 0) would leave an empty
    // path.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // Here stat is the right call: a symbolic link to a folder can hold the new link as well as
    // the folder itself.
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "there is no folder " + zeph::cli::ShownPath(folder);
    return "";
}

// Printed as it stands. The ranges and defaults in it are not taken from the parser or from
// Options, so a changed limit, default or option name must be changed here too. The raw string
// ends at the first closing parenthesis followed by a double quote, so the text cannot contain
// that pair.
const char Help[] = R"(Usage: zeph-sensors [OPTION]...
  or:  zeph-sensors --help | --version
Plays the instrument's attitude sensor (address 230) and compass sensor
(address 228) on one serial line: streams attitude and heading messages,
answers the display's commands and prints one line per command received.
Runs until SIGINT (Ctrl+C), SIGTERM or SIGHUP or a quit command, whatever
its standard input is, and then prints how many frames it sent and received.

Standard input (a terminal or a pipe) is a console: one command a line, each
answered with one line ('help' lists them): heading DEG, pitch DEG, bank DEG,
slip N, turn N, g VALUE (1.5 in g, or 384 raw); gentle, fixed, circle RATE
(degrees per second); range on|off, negative-g on|off; silent
attitude|compass|none, drop P, corrupt P, delay T; noise BER, baud PCT, gap T,
break T, glitch; rate N, attitude-rate N,
heading-rate N; show, help, quit. A value command holds the flight where it
is and sets that value.

Line:
  --port PATH          use the serial device PATH (19200 baud, 8N1, raw);
                       while it is missing, wait for it
  (no --port)          create a pseudo-terminal in raw mode and print its
                       path; a display that is not connected yet, or that
                       goes away, is waited for
  --link PATH          with a pseudo-terminal: also make the symbolic link
                       PATH to it (an existing symbolic link is replaced,
                       unless another zeph-sensors still runs behind it)
  --force-link         with --link: take PATH over even from a running
                       zeph-sensors
  --overload POLICY    the frames go out at the line's pace, 19200 baud and 10
                       bits a byte (1,920 bytes a second), whatever the port;
                       when more is offered, queue (the default: every frame
                       goes out, the delay grows) or drop (a frame that finds
                       the line more than 50 ms behind is left out)

Messages:
  --form 16|18         attitude message form: 18 carries the turn rate
                       (default 18)
  --subformat 0|4|5    attitude sub-format; 5 sends bank, pitch and heading
                       in tenths of a degree (default 0)
  --rate N             messages per second of each sensor (default 10)
  --attitude-rate N    attitude messages per second (0 to 100)
  --heading-rate N     compass heading messages per second (0 to 100)
                       Each rate is 0 (no messages) or at least 0.0000116
                       (one a day) and at most 100.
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

Replay:
  --replay FILE        play the rx side of the link trace FILE (the format of
                       --trace and of the window's and bench's traces) onto
                       the line instead of the flight, from its first record
                       on as soon as a display is there, at the recorded
                       distances; commands are still answered
  --speed X            play the trace X times as fast, 0.01..1000 (default 1)
  --loop               start the trace over after its end, for ever
  --replay-only        answer no commands: only the trace's bytes go out

Faults:
  --silent SENSOR      SENSOR (attitude or compass) sends nothing at all:
                       no messages, no answers; may be given twice
  --delay T            answer commands T late (0 to 60s; a plain number is
                       milliseconds: 500, 500ms, 0.5s)
  --drop PERCENT       leave out PERCENT per cent of the frames to send
  --corrupt PERCENT    spoil the checksum of PERCENT per cent of them
  --seed N             seed of the drop and corrupt choices (default 1)
Faults of the wire, as the display's UART reads the bytes (16 samples a bit):
  --noise BER          independent bit errors at the rate BER (1e-4)
  --baud PCT           the sensors' clock PCT per cent fast (negative: slow);
                       beyond about 4.6 % bytes arrive wrong
  --gap T              a pause of T between bytes (a plain number is
                       milliseconds)

Trace:
  --trace FILE         write every frame on the line, both ways, decoded, to
                       FILE ("-": standard output, the other messages then go
                       to standard error), in the link trace format, with
                       milliseconds from the start
  --record FILE        the same as --trace FILE: a recording to replay later

Scenario:
  --scenario FILE      run console commands at given times: lines
                       'at SECONDS COMMAND' (seconds from the start, or a
                       time with its unit: 1.5s, 500ms, 2m; in order; '#'
                       begins a comment); every line is checked first

Time:
  --second T           a second of the sensors lasts T on the wall clock (1ms
                       to 1s; a plain number is milliseconds; default 1s):
                       their messages, their flight, a scenario's times, the
                       answers' delay and a replayed trace keep that clock,
                       while the line keeps its 19200 baud, so that a short
                       second can offer more than the line carries

Other:
  --ignore-stdin       accepted for older scripts; does nothing (the end of
                       standard input never stops zeph-sensors)
  --help               show this help and exit
  --version            show the program's name and version and exit

Every command frame for one of the two sensors is acknowledged, except the
tilt compensation command, whose mode then shows in the heading messages.
A deviation calibration start makes the compass sensor send raw magnetometer
messages (with growing minima and maxima) instead of headings until its end,
which it answers with a heading message. While an in-flight calibration
runs (from its start to its stop) the sensors fly a circle at 6 degrees per
second, unless they already fly one, so that every heading comes round.
)";

} // namespace

// Defaults come from Options and its base, and an option overwrites its field when it is met, so
// for a repeated option the last value counts. The result is handed out only if args has not
// failed by the end; a half-filled Options never reaches the caller.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
    using sensors::Quantity;
    Options o;
    // Set up front for the help and version returns; the failing path below is the one place that
    // overwrites it.
    exitCode = 0;
    zeph::cli::Arguments args("zeph-sensors", argc, argv);
    // The option's value as the quantity, in the same range as on the console.
    auto value = [&](sensors::Quantity q, auto& out) {
        double v = 0;
        std::string must;
        // After an earlier failure the value is not read at all, so the field keeps what it had
        // and no second complaint is made here.
        if (args.Failed()) return false;
        // ReadQuantity fills must with what the value should have been, and that text becomes the
        // error message.
        if (!ReadQuantity(q, args.Value(), v, must)) {
            args.FailValue(must);
            return false;
        }
        // The reading is done in double and converted to the field's own type, so one lambda
        // serves double and int fields; an int such as gapMs drops any fraction, 12.7 becoming 12.
        // decltype(out) is a reference type, hence the remove_reference.
        out = static_cast<std::remove_reference_t<decltype(out)>>(v);
        return true;
    };
    // The values that replace the flight profile.
    auto fixedValue = [&](sensors::Quantity q, double& out) {
        // The result can be ignored: after a refused value the failure in args discards o as a
        // whole, whatever fixed says.
        value(q, out);
        o.fixed = true;
    };
    while (args.Next()) {
        // Help and version return at once, so the arguments after them are not looked at and the
        // checks below the loop do not run.
        if (args.Help()) {
            std::fputs(Help, stdout);
            return std::nullopt;
        } else if (args.Version()) {
            zeph::cli::PrintVersion("zeph-sensors");
            return std::nullopt;
        } else if (args.Switch("--fixed")) {
            o.fixed = true;
        } else if (args.Switch("--force-link")) {
            o.forceLink = true;
        } else if (args.Switch("--ignore-stdin")) {
            o.ignoreStdin = true;
        } else if (args.Option("--port", "a device path")) {
            o.port = args.Value();
        } else if (args.Option("--scenario", "a file")) {
            o.scenario = args.Value();
        } else if (args.Option("--link", "a path")) {
            o.link = args.Value();
        } else if (args.Option("--trace", "a file") || args.Option("--record", "a file")) {
            // Both spellings fill the same field, so there is one trace at most and the later of
            // the two names it.
            o.trace = args.Value();
        } else if (args.Option("--overload", "queue or drop")) {
            // Word gives the position in the list, so the order of the words here must match the
            // test on the next line. A negative result means no match and leaves the policy alone.
            const int which = args.Word({"queue", "drop"});
            if (which >= 0) o.overload = which == 0 ? Overload::Queue : Overload::Drop;
        } else if (args.Option("--form", "16 or 18")) {
            args.Among({16, 18}, o.form);
        } else if (args.Option("--subformat", "0, 4 or 5")) {
            args.Among({0, 4, 5}, o.subFormat);
        } else if (args.Option("--rate", "a number")) {
            // Sets both sensors, so the order on the command line matters: --rate 5 --heading-rate
            // 2 gives 5 and 2, while --heading-rate 2 --rate 5 gives 5 and 5. A refused value
            // leaves the heading rate untouched.
            if (value(Quantity::Rate, o.attitudeRate)) o.headingRate = o.attitudeRate;
        } else if (args.Option("--attitude-rate", "a number")) {
            value(Quantity::Rate, o.attitudeRate);
        } else if (args.Option("--heading-rate", "a number")) {
            value(Quantity::Rate, o.headingRate);
        } else if (args.Option("--status", "a byte")) {
            args.Whole(0, 255, o.status);
        } else if (args.Option("--tilt", "a mode")) {
            args.Whole(0, 255, o.tilt);
        } else if (args.Option("--heading", "degrees")) {
            // This and the five options after it go through fixedValue, so a single one of them
            // switches the flight profile off and the values not given keep their defaults.
            fixedValue(Quantity::Heading, o.heading);
        } else if (args.Option("--pitch", "degrees")) {
            fixedValue(Quantity::Pitch, o.pitch);
        } else if (args.Option("--bank", "degrees")) {
            fixedValue(Quantity::Bank, o.bank);
        } else if (args.Option("--slip", "a number")) {
            fixedValue(Quantity::Slip, o.slip);
        } else if (args.Option("--turn", "a number")) {
            fixedValue(Quantity::Turn, o.turn);
        } else if (args.Option("--g", "a number")) {
            // Read as the raw number, 256 to one g: 384 means 1.5 g.
            fixedValue(Quantity::RawG, o.g);
        } else if (args.Option("--silent", "a sensor")) {
            const int which = args.Word({"attitude", "compass"});
            // Two separate flags rather than one choice, so that giving the option twice can
            // silence both sensors.
            if (which == 0) o.attitudeSilent = true;
            if (which == 1) o.compassSilent = true;
        } else if (args.Option("--noise", "a bit error rate")) {
            value(Quantity::BitErrors, o.noise);
        } else if (args.Option("--baud", "a percentage")) {
            value(Quantity::BaudError, o.baudError);
        } else if (args.Option("--gap", "milliseconds")) {
            // Shares the quantity of --delay, so both accept the same units and range; main turns
            // the milliseconds into microseconds for the writer.
            value(Quantity::DelayMs, o.gapMs);
        } else if (args.Option("--delay", "milliseconds")) {
            value(Quantity::DelayMs, o.delayMs);
        } else if (args.Option("--drop", "a percentage")) {
            value(Quantity::Percent, o.dropPercent);
        } else if (args.Option("--corrupt", "a percentage")) {
            value(Quantity::Percent, o.corruptPercent);
        } else if (args.Option("--replay", "a trace file")) {
            o.replay = args.Value();
        } else if (args.Option("--speed", "a factor")) {
            // The lower bound keeps the factor above zero, so a replay cannot stand still or run
            // backwards.
            args.Real(0.01, 1000, o.replaySpeed);
        } else if (args.Switch("--loop")) {
            o.replayLoop = true;
        } else if (args.Switch("--replay-only")) {
            o.replayOnly = true;
        } else if (args.Option("--second", "a time")) {
            // Read into a local first, so that second changes only when the time was accepted. At
            // least 1 ms is required, which keeps the length of a sensor second from being zero.
            std::int64_t ms = 1000;
            if (args.Time(zeph::cli::TimeUnit::Milliseconds, 1, 1000, ms))
                o.second = std::chrono::milliseconds(ms);
        } else if (args.Option("--seed", "a number")) {
            args.Whole(0, 2147483647L, o.seed);
        } else {
            // Reached when no branch above claimed the argument; a new option therefore has to be
            // tested before this point.
            args.Unknown();
        }
    }
    // From here on each check first asks whether args has failed, so that one mistake gives one
    // message and later checks do not judge values already refused. The link is refused with
    // --port because main makes it only for a pseudo-terminal.
    if (!args.Failed() && !o.link.empty() && !o.port.empty()) {
        args.Fail("--link goes with a pseudo-terminal, not with --port");
    }
    if (!args.Failed() && !o.port.empty() && !PortProblem(o.port).empty()) {
        args.Fail("--port " + zeph::cli::ShownPath(o.port) + ": " + PortProblem(o.port));
    }
    // Tested here so that a bad path is told before any pseudo-terminal is opened. MakeLink in
    // main tests the path again, as it may have changed by then.
    if (!args.Failed() && !o.link.empty() && !LinkProblem(o.link).empty()) {
        args.Fail("--link " + zeph::cli::ShownPath(o.link) + ": " + LinkProblem(o.link));
    }
    if (!args.Failed() && o.forceLink && o.link.empty()) args.Fail("--force-link goes with --link");
    // --force-link skips only this question about a running simulator. LinkProblem has been asked
    // before it, so a regular file at the path is refused even with the force option.
    if (!args.Failed() && !o.link.empty() && !o.forceLink) {
        const std::string running = LiveSimulatorBehind(o.link);
        if (!running.empty()) {
            args.Fail("--link " + zeph::cli::ShownPath(o.link) + ": points at " + running +
                      ", which still runs; end it first, or give --force-link to take the link over");
        }
    }
    // A speed counts as given when it differs from the default 1, so --speed 1 without --replay
    // passes. The default is stored exactly in a double, which makes the plain comparison
    // reliable.
    if (!args.Failed() && o.replay.empty() && (o.replayLoop || o.replayOnly || o.replaySpeed != 1)) {
        args.Fail("--speed, --loop and --replay-only go with --replay");
    }
    // The common way out for every mistake, in the loop or in the checks after it.
    if (args.Failed()) {
        exitCode = zeph::cli::UsageStatus;
        return std::nullopt;
    }
    return o;
}

} // namespace sensors
