/*
 * Turns the bench's command line into a CommandLine and builds the help text that describes it.
 * ParseCommandLine works in two stages: a loop over the arguments fills the fields and notes which
 * options were given outright, then a run of checks refuses options that do not go together. Those
 * checks take the modes in turn, --mcp, --coverage-report and --serve, and these return early
 * because the rules after them are for running scripts. UsageText joins fixed pieces of text with
 * rows made from the health figures and the frame words. ShardOf stands apart from the parsing: it
 * takes a list of scripts and a slice K of N and gives that slice.
 */
#include "bench/options.h"

#include <algorithm>
#include <unistd.h>

#include "bench/frame_tally.h"
#include "cli/message_text.h"
#include "cli/options.h"
#include "monitor/health_figures.h"

namespace zeph::bench {

namespace {

// The ranges and defaults told here are written again as numbers in ParseCommandLine, such as 1ms
// to 1s for --pass-period, which is 1 to 1000 there, so a change to one needs the other. The text
// ends inside the list of script commands, because the row from HealthUsage comes next in that
// list.
const char* const UsageHead =
    "Usage: zeph-bench [OPTIONS] SCRIPT...\n"
    "  or:  zeph-bench --serve [--root DIR] [--port PATH] [--update] [--artifacts DIR]\n"
    "                         [--coverage FILE]\n"
    "  or:  zeph-bench --coverage-report FILE... [--html PAGE] [--coverage MERGED]\n"
    "  or:  zeph-bench --mcp [--root DIR]\n"
    "  or:  zeph-bench --help | --version\n"
    "\n"
    "Runs the instrument headless under a bench script and prints what the\n"
    "script asks for. SCRIPT is a file, or - for standard input. Files named in\n"
    "the script are taken from the script's folder (standard input: the current\n"
    "folder). With several scripts (or -j, --junit, --html) each runs in a process\n"
    "of its own and one line a script is printed instead, then a summary. With\n"
    "--serve the bench takes requests on standard input and answers on standard\n"
    "output, one JSON object a line, for programs that drive it (docs/serve.md).\n"
    "With --mcp it is a Model Context Protocol server for an agent\n"
    "(docs/agents.md).\n"
    "\n"
    "Options:\n"
    "  --port PATH        connect and disconnect open and close this serial device\n"
    "                     or pseudo-terminal (19200 baud, 8N1, no flow control)\n"
    "                     instead of the virtual port; what arrives is delivered\n"
    "                     each pass\n"
    "  --realtime         the timer ticks from the wall clock every 100 ms and the\n"
    "                     passes follow a steady 40 ms clock, whatever arrives on\n"
    "                     the port; without it the bench runs in virtual time, as\n"
    "                     fast as it can\n"
    "  --pass-period T    with --realtime, the passes follow a clock of T (1ms to\n"
    "                     1s; a plain number is milliseconds) instead of 40ms;\n"
    "                     the timer keeps the wall clock's 100 ms, so frames\n"
    "                     come faster or slower\n"
    "  --line PACE        paced (the default): bytes cross the line at 19200\n"
    "                     baud, 10 bits a byte, and arrive when their stop bit\n"
    "                     ends; instant: every byte arrives the moment it is\n"
    "                     given (a script's line command changes it)\n"
    "  --stop-on-failure  the first failed expect ends the script\n"
    "  --update           goldens that differ from the screen are rewritten\n"
    "  --artifacts DIR    where the pictures of a differing screen go (default: the\n"
    "                     script's folder)\n"
    "  --state-on-failure on|off\n"
    "                     on: the run's whole state at its first failed check is\n"
    "                     saved as NAME.state beside the pictures, to load in a\n"
    "                     script, the window or Python (docs/saved-states.md);\n"
    "                     on by default with --artifacts\n"
    "  --timeline WHEN    on: each script's run on a timeline, NAME.timeline.html\n"
    "                     beside the pictures (a page that opens offline: the\n"
    "                     film strip, the lines, the line's records, the lamp,\n"
    "                     the page and the values, with a cursor) and its data,\n"
    "                     NAME.timeline.json (docs/timeline.md); failed: only\n"
    "                     for the scripts that failed or erred\n"
    "  -j, --jobs N       scripts run at once (default: the number of cores; with\n"
    "                     --port one at a time, as they share the line)\n"
    "  --junit FILE       a JUnit XML report of the scripts\n"
    "  --html FILE        a report to open in a browser: one page with the\n"
    "                     pictures of every differing screen inline\n"
    "  --timeout T        a script still running after T on the wall clock (90s,\n"
    "                     5m; a plain number is seconds) is stopped and counts\n"
    "                     as an error (default 300s; 0: no limit)\n"
    "  --shard K/N        run only slice K of N of the scripts (a stable split by\n"
    "                     path: every script is in exactly one slice), for a CI\n"
    "                     matrix of N machines\n"
    "  --durations REPORT with --shard, deal the scripts by the times of an\n"
    "                     earlier JUnit report instead: the longest first, each\n"
    "                     to the slice with the least time so far (a script the\n"
    "                     report lacks by its size), so that the slices end together\n"
    "  --shard-total N    the shard is JOB_COMPLETION_INDEX (from 0) of N, as a\n"
    "                     Kubernetes Indexed Job gives it (or ZEPH_SHARD_TOTAL=N);\n"
    "                     without --shard, Bazel's TEST_SHARD_INDEX and\n"
    "                     TEST_TOTAL_SHARDS give it, and XML_OUTPUT_FILE and\n"
    "                     TEST_UNDECLARED_OUTPUTS_DIR stand for --junit and\n"
    "                     --artifacts when those are not given\n"
    "  --list             print the scripts the run would take, one a line, and\n"
    "                     run none; --json: as JSON, with their paths and, with\n"
    "                     --durations, their expected times\n"
    "  --coverage FILE    count what the run exercised of the unit (pages, key\n"
    "                     events on each page, settings, commands and their\n"
    "                     outcome, message forms by verdict, display modes,\n"
    "                     compass styles, lamp, splash and power) into FILE, JSON\n"
    "  --coverage-report  the operands are coverage files: merge them and print\n"
    "                     what they reached and never reached; --html PAGE\n"
    "                     writes a page with the pictures of the pages, and\n"
    "                     --coverage FILE the merged file\n"
    "  --trace FILE       write every frame of one script's run, both ways,\n"
    "                     decoded, to FILE in the link trace format, in\n"
    "                     milliseconds from the start (virtual: 40 a pass, 100 a\n"
    "                     tick line)\n"
    "  --record FILE      the same as --trace FILE: a recording to replay later\n"
    "  --serve            serve requests instead of running a script: each runs a\n"
    "                     script line or reads the picture, state, lamp or frames\n"
    "  --mcp              serve the Model Context Protocol on standard input and\n"
    "                     output: the instrument's keys, sliders, line, screen and\n"
    "                     state as tools, in virtual time (docs/agents.md)\n"
    "  --root DIR         with --serve or --mcp, every file a request names is\n"
    "                     taken from DIR, and one that leads out of it is refused\n"
    "                     (default: with --serve paths as given, from the current\n"
    "                     folder; with --mcp the current folder as the root)\n"
    "  -h, --help         this text\n"
    "  --version          the program's name and version\n"
    "\n"
    "Script commands, one a line (# starts a comment; bytes are two hex digits;\n"
    "a time T is a number and its unit, ms, s or m: 200ms, 1.5s, 5m):\n"
    "  on | off | push | right | left | f1 | f2    buttons, keys and the knob\n"
    "  slider heading|pitch|roll|slip|turn|g V   move a slider\n"
    "  keyfast on|off                             the Key Fast box\n"
    "  connect | disconnect                       open or close the port\n"
    "  line paced|instant                         the line's pace from here on\n"
    "  noise BER | baud PCT | gap T | break T | glitch\n"
    "                                             faults of the wire: bit errors,\n"
    "                                             the sender's clock off, a pause\n"
    "                                             between bytes, the line held low,\n"
    "                                             one spoilt byte\n"
    "  rx B ...                                   bytes arriving in one event\n"
    "  rxframe ADDR B ...                         a whole frame with this body\n"
    "  tick [N]                                   N timer ticks (default 1)\n"
    "  autotick K                                 a tick every K-th pass (0 off)\n"
    "  wait [N]                                   end this pass, skip N-1 more\n"
    "  wait T                                     T of virtual time: 200ms, 1.5s,\n"
    "                                             2m (40 ms a pass, a tick every\n"
    "                                             100 ms)\n"
    "  wait until NAME OP VALUE [within N|T]      until it holds (= != < > <= >=)\n"
    "  wait until frame DIR KIND [VERDICT] [within N|T]\n"
    "                                             until such a record comes\n"
    "  print lcd|state|lamp|log|tx|frames|NAME    print a picture or values\n"
    "  save lcd FILE                              the picture as a PNG\n"
    "  save state FILE | load state FILE          the whole run at the end of a\n"
    "                                             frame, and back (docs/saved-states.md)\n"
    "  expect NAME VALUE | expect lcd FILE        compare; a failure is listed\n"
    "  expect frames DIR KIND [VERDICT] OP N      count the line's records since\n"
    "                                             the start or clear frames\n"
    "  expect frame DIR KIND [VERDICT]            at least one such record\n"
    "  clear frames                               forget the records so far\n";

// After the health figures' names.
const char* const UsageCommandsTail =
    "  replay TRACE [from T] [to T] [check]       play a line trace's rx side in\n"
    "                                             virtual time; check its tx side\n"
    "                                             (T a plain number is ms)\n"
    "  close                                      close the window and end\n"
    "\n"
    "The line's records in expect frames and wait until frame: DIR is rx (towards\n"
    "the display), tx (from it) or any;\n";

// The newline at the front leaves a gap after the frame words, which UsageText puts just before
// this piece.
const char* const UsageTail = "\n"
                              "Trace (--trace, replay): one frame a line, TIME DIR BYTES # MEANING:\n"
                              "  TIME     milliseconds from the start, with three decimals\n"
                              "  DIR      rx towards the display, tx from it\n"
                              "  BYTES    the frame's bytes, two hex digits each, one space apart\n"
                              "  MEANING  route | kind | meaning | verdict, for people; readers skip it\n"
                              "Lines that start with # are comments.\n"
                              "\n"
                              "Exit status: 0 every script ran to its end or to close and every expect\n"
                              "held; 1 an expect failed; 2 a bad command line, a script error, a script\n"
                              "that could not run to its end, or a file that cannot be written.\n";

// "  expect health NAME OP V   the link's health: bad, ...", the names
// wrapped in the column of the commands' descriptions.
std::string HealthUsage() {
    // Counts the characters before a description. The command's own text is 25 characters, so the
    // resize below adds 20 blanks to reach 45.
    constexpr std::size_t Column = 45;
    // The longest a line may be, its newline not counted. That leaves 79 - 45 = 34 characters for
    // the words of one line.
    constexpr std::size_t Width = 79;
    std::string text = "  expect health NAME OP V";
    text.resize(Column, ' ');
    // Holds the words of the line being filled, without the indent. The heading takes 18 of the 34
    // characters, so the first name still fits beside it when it has at most 15 characters with
    // its comma: 45 + 18 + 1 + 15 = 79.
    std::string line = "the link's health:";
    const auto figures = monitor::HealthFigures();
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // The comma is part of the word, so it counts towards the width and cannot be parted from
        // its name at a line's end. The last name gets none.
        const std::string word = std::string(figures[i].name) + (i + 1 < figures.size() ? "," : "");
        // The 1 is the blank that would go before the word. A name too long for a line of its own
        // is not cut: it is put on a new line and runs past the width.
        if (Column + line.size() + 1 + word.size() > Width) {
            text += line + "\n" + std::string(Column, ' ');
            // The word starts the new line without a blank in front, as the indent has just been
            // added to the text.
            line = word;
        } else {
            line += " " + word;
        }
    }
    // The loop adds a line to the text only when the next word does not fit, so the last one is
    // still waiting here. With no figures at all this gives the heading alone.
    return text + line + "\n";
}

} // namespace

// The order matters, as the pieces run on from one another: the health row continues the command
// list of the head, and the frame words follow the sentence about DIR that the commands' tail
// leaves open at a semicolon. Adding HealthUsage's string to the head first also makes each later
// + a string join, which two bare character pointers would not allow.
std::string UsageText() {
    return UsageHead + HealthUsage() + UsageCommandsTail + FrameWordsText() + UsageTail;
}

namespace {

// "K/N", two whole numbers with 1 <= K <= N.
void ReadShard(cli::Arguments& args, CommandLine& line) {
    // Splits at the first slash, so 2/4 gives K = 2 and N = 4.
    const std::string& v = args.Value();
    const std::size_t slash = v.find('/');
    long k = 0;
    long n = 0;
    std::string must;
    // The test for a missing slash has to come first. Without it a plain 4 would pass as 4/4,
    // because npos + 1 wraps round to 0 and both substr calls would give the whole text. K is
    // compared with N last, once both have been read.
    if (slash == std::string::npos || !cli::ReadWhole(v.substr(0, slash), 1, 100000, k, must) ||
        !cli::ReadWhole(v.substr(slash + 1), 1, 100000, n, must) || k > n) {
        // One message serves for all the ways the value can be wrong, so the reason ReadWhole
        // leaves in must is not used.
        args.Fail("--shard " + cli::Shown(v) + ": must be K/N with 1 <= K <= N, as in 2/4");
        return;
    }
    // Written only after both numbers pass, so a refused value leaves the two fields as they were.
    // K is kept counting from 1, as ShardOf expects, and N is at least 1, which is why shards > 0
    // serves later as the sign that --shard was given.
    line.shard = static_cast<int>(k);
    line.shards = static_cast<int>(n);
}

} // namespace

// Deals the scripts out in turn by their place in the sorted list of distinct paths, so the order
// on the command line does not change which slice a script falls in. For c, a, b, a and N = 2 the
// places are a 0, b 1, c 2: slice 1 is c, a, a and slice 2 is b. N must be at least 1 and K from 1
// to N. Adding or removing a path moves those sorted after it to other slices.
std::vector<std::string> ShardOf(const std::vector<std::string>& scripts, int k, int n) {
    std::vector<std::string> paths = scripts;
    std::sort(paths.begin(), paths.end());
    // std::unique drops only neighbours that are equal, so the sort must come before it. Without
    // this step a script named twice would take two places and shift the ones behind it.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    std::vector<std::string> slice;
    // Walks the list as it was given, not the sorted one, so the slice keeps the caller's order,
    // and a script named twice is in the same slice both times.
    for (const std::string& s : scripts) {
        // The path is sure to be found, as the sorted list was made from these same scripts, so
        // the distance is its place counted from 0.
        const auto at = std::lower_bound(paths.begin(), paths.end(), s) - paths.begin();
        // Places count from 0 and slices from 1, hence k - 1. With N = 3, slice 2 takes places 1,
        // 4, 7 and so on.
        if (at % n == k - 1) slice.push_back(s);
    }
    return slice;
}

// Gives false once args has a failure noted, whether from reading a value or from the checks after
// the loop. The line may be partly filled by then, so its fields are to be used only after true.
// It starts no run and opens no file: it only records what was asked for.
bool ParseCommandLine(int argc, char** argv, CommandLine& line) {
    // Clears what an earlier parse may have left, so the lists and flags below start from their
    // defaults.
    line = CommandLine{};
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when it cannot tell the number of cores, and one job is used then. The
    // value is set before the loop so that -j can replace it.
    line.runner.jobs = cores > 0 ? static_cast<int>(cores) : 1;
    RunOptions& run = line.runner.run;
    run.timeoutSeconds = DefaultTimeoutSeconds;
    // Noted apart from the value, since the period has a meaning without the option too and the
    // number alone would not tell whether it was given.
    bool passPeriodGiven = false;
    int stateOnFailure = -1; // -1: as --artifacts says
    cli::Arguments args("zeph-bench", argc, argv);
    // The first test that matches takes the argument. Operands are tried after the named options,
    // and what is left over is reported as unknown.
    while (args.Next()) {
        if (args.Help()) {
            line.help = true;
        } else if (args.Version()) {
            line.version = true;
        } else if (args.Switch("--serve")) {
            line.serve = true;
        } else if (args.Switch("--mcp")) {
            line.mcp = true;
        } else if (args.Option("--root", "a folder")) {
            line.root = args.Value();
        } else if (args.Switch("--realtime")) {
            run.realtime = true;
        } else if (args.Switch("--stop-on-failure")) {
            run.stopOnFailure = true;
        } else if (args.Switch("--update")) {
            run.update = true;
        } else if (args.Option("--port", "a device path")) {
            run.portPath = args.Value();
        } else if (args.Option("--pass-period", "a time")) {
            // The period is held in milliseconds, so 1 to 1000 is the 1ms to 1s of the help. The
            // flag is set only when the time could be read.
            if (args.Time(cli::TimeUnit::Milliseconds, 1, 1000, run.passPeriodMs)) passPeriodGiven = true;
        } else if (args.Option("--line", "instant or paced")) {
            const int word = args.Word({"paced", "instant"});
            // Word gives the position in the list, so 0 is paced and 1 instant. A negative result
            // means no match and leaves the pace alone. The two options below that take a word
            // work the same way.
            if (word >= 0) run.linePace = word == 0 ? hosting::LinePace::Paced : hosting::LinePace::Instant;
        } else if (args.Option("--artifacts", "a folder")) {
            run.artifactsDir = args.Value();
        } else if (args.Option("--state-on-failure", "on or off")) {
            const int word = args.Word({"on", "off"});
            if (word >= 0) stateOnFailure = word == 0 ? 1 : 0;
        } else if (args.Option("--timeline", "on or failed")) {
            const int word = args.Word({"on", "failed"});
            if (word >= 0) run.timeline = word == 0 ? TimelineMode::On : TimelineMode::Failed;
        } else if (args.Option("--timeout", "a time")) {
            args.Time(cli::TimeUnit::Seconds, 0, 1'000'000, run.timeoutSeconds);
            // The timeout has a default from the start, so its value cannot show whether the user
            // asked for one. The serving modes need to know that in order to refuse it.
            line.timeoutGiven = true;
        } else if (args.Option("--shard", "K/N")) {
            ReadShard(args, line);
        } else if (args.Switch("--list")) {
            line.list = true;
        } else if (args.Switch("--json")) {
            line.json = true;
        } else if (args.Option("--durations", "a JUnit report")) {
            line.durationsPath = args.Value();
        } else if (args.Option("--shard-total", "a number")) {
            args.Whole(1, 100000, line.shardTotal);
        } else if (args.Option("--junit", "a file name")) {
            line.runner.junitPath = args.Value();
        } else if (args.Option("--html", "a file name")) {
            // Shared by two uses: the report of a script run, or the page of --coverage-report.
            // The coverage path below is shared likewise, as the file a run writes or the merged
            // file.
            line.runner.htmlPath = args.Value();
        } else if (args.Option("-j", "a number") || args.Option("--jobs", "a number")) {
            // The jobs field already holds the number of cores, so jobsGiven is what tells a
            // number the user chose from that default. The checks for --port, --serve and --mcp
            // depend on it.
            if (args.Whole(1, 1024, line.runner.jobs)) line.jobsGiven = true;
        } else if (args.Option("--coverage", "a file name")) {
            line.runner.coveragePath = args.Value();
        } else if (args.Switch("--coverage-report")) {
            line.coverageReport = true;
        } else if (args.Option("--trace", "a file") || args.Option("--record", "a file")) {
            // Both names fill the same field, so when both are given the later one holds.
            run.tracePath = args.Value();
        } else if (args.Operand()) {
            // Operands are all gathered here whatever the mode, since --coverage-report or --serve
            // may come after them. What they mean is settled after the loop.
            line.scripts.push_back(args.Current());
        } else {
            args.Unknown();
        }
    }
    // Worked out after the loop so that the order of the options does not matter:
    // --state-on-failure off wins over --artifacts whether it comes before or after. With neither
    // option given the result is off.
    run.stateOnFailure = stateOnFailure < 0 ? !run.artifactsDir.empty() : stateOnFailure == 1;
    // Without --realtime passes follow no clock at all.
    if (!args.Failed() && passPeriodGiven && !run.realtime) args.Fail("--pass-period goes with --realtime");
    // From here on the checks look at Failed first, so once one thing is wrong the later rules add
    // no message of their own.
    if (!args.Failed() && !line.root.empty() && !line.serve && !line.mcp)
        args.Fail("--root goes with --serve or --mcp");
    // --pass-period needs no mention in this branch: without --realtime it has been refused above,
    // and with it the test for --realtime here refuses the pair.
    if (!args.Failed() && line.mcp) {
        // An agent's bench: one instrument on the virtual line, in virtual
        // time, its files beneath the root.
        if (line.serve)
            args.Fail("--mcp and --serve are two ways to serve: one at a time");
        else if (!line.scripts.empty())
            args.Fail("--mcp takes its calls from standard input, not a script");
        else if (line.jobsGiven || !line.runner.junitPath.empty() || !line.runner.htmlPath.empty() ||
                 line.shards > 0 || line.list || line.coverageReport)
            args.Fail("--mcp goes without -j, --junit, --html, --shard, --list and --coverage-report");
        else if (line.timeoutGiven || run.realtime || run.stopOnFailure || run.update)
            args.Fail("--mcp goes without --timeout, --realtime, --stop-on-failure and --update");
        else if (run.timeline != TimelineMode::Off)
            args.Fail("--mcp goes without --timeline");
        else if (!run.portPath.empty() || !run.tracePath.empty() || !run.artifactsDir.empty() ||
                 !line.runner.coveragePath.empty())
            args.Fail("--mcp opens no device and writes no file outside its root: no --port, --trace, "
                      "--artifacts or --coverage");
        // Returns before the rules for script runs, which would refuse this mode for having no
        // script.
        return !args.Failed();
    }
    // Stands before the coverage and serve branches, so it holds for those modes as well.
    if (!args.Failed() && line.json && !line.list) args.Fail("--json goes with --list");
    // The two are different ways to choose a slice. --shard names both K and N, while
    // --shard-total gives only N and takes the index, counted from 0, from the environment, as the
    // help tells.
    if (!args.Failed() && line.shardTotal > 0 && line.shards > 0)
        args.Fail("--shard-total goes without --shard");
    if (!args.Failed() && line.coverageReport) {
        // In this mode the operands in scripts are coverage files, not scripts, so the usual
        // complaint about a missing script would mislead.
        if (line.scripts.empty()) args.Fail("--coverage-report: no coverage file given");
        return !args.Failed();
    }
    // The test of stateOnFailure further down looks at the option as typed, not at
    // run.stateOnFailure. That field is already on when --artifacts is given, and --serve allows
    // --artifacts.
    if (!args.Failed() && line.serve) {
        // A served bench is driven by its client, one request at a time, in virtual time.
        if (!line.scripts.empty())
            args.Fail("--serve takes its requests from standard input, not a script");
        else if (line.jobsGiven || !line.runner.junitPath.empty() || line.shards > 0 || line.list)
            args.Fail("--serve goes without -j, --junit, --shard and --list");
        else if (line.timeoutGiven)
            args.Fail("--serve goes without --timeout: its client keeps the time a request may take");
        else if (!run.tracePath.empty())
            args.Fail("--serve goes without --trace: ask for the frames");
        else if (run.realtime)
            args.Fail("--serve runs in virtual time, without --realtime");
        else if (run.stopOnFailure)
            args.Fail("--serve answers every failure and goes on: no --stop-on-failure");
        else if (stateOnFailure >= 0)
            args.Fail("--serve goes without --state-on-failure: its client saves a state when it wants one");
        return !args.Failed();
    }
    // A plain --help or --version has no script and must still pass. The other rules are not
    // waived for them: --help with --pass-period and no --realtime still fails.
    if (!args.Failed() && line.scripts.empty() && !line.help && !line.version) args.Fail("no script given");
    // There is one trace path for the whole command line, so several runs would all name the same
    // file.
    if (!args.Failed() && !run.tracePath.empty() && line.ManyScripts())
        args.Fail("--trace goes with one script run on its own");
    // Scripts running at once on one line would take each other's bytes.
    if (!args.Failed() && !run.portPath.empty() && line.ManyScripts()) {
        // Only a number the user typed is refused. Without -j the field holds the number of cores,
        // which nobody asked for, so three scripts with --port on an eight-core machine are no
        // error.
        if (line.jobsGiven && line.runner.jobs > 1) args.Fail("--port runs one script at a time: -j 1");
        // Replaces that default without a word, so the scripts take the port one after another.
        line.runner.jobs = 1;
    }
    return !args.Failed();
}

} // namespace zeph::bench
