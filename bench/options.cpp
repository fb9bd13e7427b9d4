#include "bench/options.h"

#include "cli/options.h"

namespace zeph::bench {

const char* const UsageText =
    "Usage: zeph-bench [--port PATH] [--realtime] SCRIPT\n"
    "       zeph-bench --help\n"
    "\n"
    "Runs the instrument headless under a bench script and prints what the\n"
    "script asks for. SCRIPT is a file, or - for standard input. Files named in\n"
    "the script are taken from the script's folder (standard input: the current\n"
    "folder).\n"
    "\n"
    "Options:\n"
    "  --port PATH   connect and disconnect open and close this serial device or\n"
    "                pseudo-terminal (19200 baud, 8N1, no flow control) instead of\n"
    "                the virtual port; what arrives is delivered each pass\n"
    "  --realtime    the timer ticks from the wall clock every 100 ms and each\n"
    "                pass waits up to 40 ms for port input; without it the bench\n"
    "                runs in virtual time, as fast as it can\n"
    "  -h, --help    this text\n"
    "\n"
    "Script commands, one a line (# starts a comment; bytes are two hex digits):\n"
    "  on | off | push | right | left | f1 | f2    buttons, keys and the knob\n"
    "  slider heading|pitch|roll|slip|turn|g V   move a slider\n"
    "  keyfast on|off                             the Key Fast box\n"
    "  connect | disconnect                       open or close the port\n"
    "  rx B ...                                   bytes arriving in one event\n"
    "  rxframe ADDR B ...                         a whole frame with this body\n"
    "  tick [N]                                   N timer ticks (default 1)\n"
    "  autotick K                                 a tick every K-th pass (0 off)\n"
    "  wait [N]                                   end this pass, skip N-1 more\n"
    "  print lcd|state|lamp|log|tx|NAME           print a picture or values\n"
    "  save lcd FILE                              the picture as a PNG\n"
    "  expect NAME VALUE | expect lcd FILE        compare; exit 1 if different\n"
    "  close                                      close the window and end\n"
    "\n"
    "Exit status: 0 the script ran to its end or to close; 1 an expect failed;\n"
    "2 a bad command line, a script error or a file that cannot be written.\n";

bool ParseCommandLine(int argc, char** argv, CommandLine& line) {
    line = CommandLine{};
    bool haveScript = false;
    cli::Arguments args("zeph-bench", argc, argv);
    while (args.Next()) {
        if (args.Help()) {
            line.help = true;
        } else if (args.Switch("--realtime")) {
            line.run.realtime = true;
        } else if (args.Option("--port", "a device path")) {
            line.run.portPath = args.Value();
        } else if (args.Operand() && haveScript) {
            args.Fail("one script only, but '" + line.script + "' and '" + args.Current() + "' given");
        } else if (args.Operand()) {
            line.script = args.Current();
            haveScript = true;
        } else {
            args.Unknown();
        }
    }
    if (!args.Failed() && !haveScript && !line.help) args.Fail("no script given");
    return !args.Failed();
}

} // namespace zeph::bench
