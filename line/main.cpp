// zeph-line: the sensor line for the field's analysers. Sniffs a real line
// read-only, decodes hex dumps, converts traces to and from pcapng (for
// Wireshark) and VCD (for sigrok and logic analysers), writes CSV and the
// line's statistics, and serves Wireshark as an extcap capture program.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/version.h"
#include "cli/whole_file.h"
#include "line/live.h"
#include "line/offline.h"

namespace {

// Printed with fputs, not as a printf format, so its line breaks, indents and any percent sign go
// out just as they stand; only a closing parenthesis followed by a double quote would end the raw
// string early. The figures in it are written by hand: the -50 to 50 of the clock options, for
// one, has to match the range Convert passes to args.Real.
constexpr const char* Help = R"(Usage: zeph-line sniff PORT [PORT2] [--trace FILE]
  or:  zeph-line decode [FILE|-] [--raw]
  or:  zeph-line convert IN OUT [--baud N] [--rx NAME] [--tx NAME]
                               [--rx-clock PCT] [--tx-clock PCT]
  or:  zeph-line stats FILE [--baud N] [--rx NAME] [--tx NAME]
  or:  zeph-line --help | --version

The ZEPH sensor line (19200 baud 8N1) for people and for the field's
analysers. Records are written in the link monitor's trace format, one a
line: TIME DIR BYTES # MEANING (docs/monitor.md).

  zeph-line sniff PORT [PORT2] [--trace FILE]
      Listens, never writing a byte, to one or two serial ports or
      pseudo-terminals and prints every frame live. With two ports (one
      adapter on each wire) the first is rx (towards the display), the
      second tx; with one, each frame goes to the direction its addresses
      say. --trace FILE writes the trace to FILE as well. A byte the
      adapter's driver reports read with a framing error or as a break is
      marked in the trace (05!, 00_). Ctrl+C (or SIGTERM) ends it with a
      health summary on standard error.

  zeph-line decode [FILE|-] [--raw]
      Decodes a hex dump (two hex digits a byte, spaced or run together
      as xxd -p writes them, or 0x and two; '#' starts a comment; a
      leading time in milliseconds per line is optional) or, with --raw,
      binary bytes, from FILE or standard input to a trace on standard
      output. Directions by address, as above.

  zeph-line convert IN OUT [--baud N] [--rx NAME] [--tx NAME]
                           [--rx-clock PCT] [--tx-clock PCT]
      Converts between .trace, .pcapng (Wireshark: one packet a record,
      link type 252 for the zeph dissector), .vcd (two 1-bit signals rx
      and tx, idle high, 8N1 at --baud, default 19200) and .csv (written
      only), by the files' extensions. Reading a VCD, --rx and --tx name
      its signals (default rx and tx; none: no such wire). Writing one,
      --rx-clock and --tx-clock lay a wire's bits as a sender whose clock
      is PCT percent fast (negative: slow) would, -50 to 50.

  zeph-line stats FILE [--baud N] [--rx NAME] [--tx NAME]
      Frames per direction and kind, bad frames by verdict, rates, the
      longest gap and each wire's load as a share of 19200 baud, of a
      trace, a pcapng capture or a VCD dump.

  zeph-line --extcap-interfaces | --extcap-interface zeph-line
            (--extcap-dlts | --extcap-config | --capture --fifo FILE --port PORT [--port2 PORT2])
      Wireshark's extcap calls: copy or link zeph-line into Wireshark's
      extcap folder and capture the line live (docs/analysers.md).

Options:
  --help       show this help and exit
  --version    show the version and exit

Exit status: 0 done, 1 an output not written whole or a port that went
away, 2 bad arguments or bad input (one line on standard error says what).
The Wireshark dissector and the sigrok decoder of the frames are installed
as share/zeph/wireshark/zeph.lua and share/zeph/sigrok/zeph/ (in the source:
tools/); docs/analysers.md says where the analysers look for them.
)";

} // namespace

int main(int argc, char** argv) {
    // Comes before any branch, so that it holds for every command. By POSIX, a write past the file
    // size limit raises SIGXFSZ, which by default ends the process; when that signal is ignored
    // the write fails with an errno instead, which a command can report.
    zeph::cli::IgnoreFileSizeSignal();
    // Tested before the command word, as Wireshark's calls have none and would end below as
    // unknown commands. The test looks at every argument, not just the first, so no command here
    // can have an option named --capture or one starting with --extcap-. Extcap gets argv
    // unshifted.
    if (line::IsExtcapCall(argc, argv)) return line::Extcap(argc, argv);
    // Without arguments the command is the empty string, which matches no name below and falls
    // through to the first of the two messages.
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "-h" || command == "--help") {
        std::fputs(Help, stdout);
        return 0;
    }
    if (command == "--version") {
        zeph::cli::PrintVersion("zeph-line");
        return 0;
    }
    // Each command gets argv moved on by one, so that its own name stands where the program's
    // would: for "stats a.trace", Stats sees argc 2, with "stats" at 0 and "a.trace" at 1.
    if (command == "sniff") return line::Sniff(argc - 1, argv + 1);
    if (command == "decode") return line::Decode(argc - 1, argv + 1);
    if (command == "convert") return line::Convert(argc - 1, argv + 1);
    if (command == "stats") return line::Stats(argc - 1, argv + 1);
    if (command.empty()) {
        std::fprintf(
            stderr,
            "zeph-line: no command given (sniff, decode, convert or stats)\nTry 'zeph-line --help'.\n");
    } else {
        std::fprintf(
            stderr,
            "zeph-line: unknown command '%s' (sniff, decode, convert or stats)\nTry 'zeph-line --help'.\n",
            zeph::cli::Shown(command).c_str());
    }
    // Reached only when no command matched; both messages go to standard error, so nothing lands
    // in a piped output.
    return zeph::cli::UsageStatus;
}
