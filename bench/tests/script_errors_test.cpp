// Bad scripts and failed expectations, through the real program: the exit
// status, the message on standard error, and that a bad script runs nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <unistd.h>

#include "bench/script_parser.h"
#include "bench/tests/bench_run.h"

namespace zeph::bench::test {
namespace {

// One row of the ScriptErrors table: a script, run as s.zb in a folder of its own, with the exit
// status and the text it must bring. The text is searched for, not compared whole, so a row may
// give just the start of a longer message.
struct ErrorCase {
    const char* script;
    int status;
    const char* message; // part of standard error
};

// Every script starts with a line that would print, so empty output shows
// that nothing ran before the error was found.
const ErrorCase ScriptErrors[] = {
    {"print Contrast\njump\n", 2, "s.zb:2: unknown command 'jump'"},
    {"print Contrast\n\n# comment\ntick x\n", 2, "s.zb:4: bad number 'x'"},
    {"print Contrast\ntick -1\n", 2, "s.zb:2: count -1 is outside 0..2147483647"},
    {"print Contrast\nwait 0\n", 2, "s.zb:2: count 0 is outside 1..2147483647"},
    {"print Contrast\nrx 82 1G\n", 2, "s.zb:2: '1G' is not a byte (two hexadecimal digits)"},
    {"print Contrast\nrx 182\n", 2, "s.zb:2: '182' is not a byte"},
    {"print Contrast\nrx\n", 2, "s.zb:2: 'rx' needs more arguments"},
    {"print Contrast\nrxframe\n", 2, "s.zb:2: 'rxframe' needs more arguments"},
    {"print Contrast\nslider pitch 91\n", 2, "s.zb:2: slider pitch 91 is outside -90..90"},
    {"print Contrast\nslider g -1\n", 2, "s.zb:2: slider g -1 is outside 0..65535"},
    {"print Contrast\nslider heading 360\n", 2, "s.zb:2: slider heading 360 is outside 0..359"},
    {"print Contrast\nslider yaw 3\n", 2, "s.zb:2: unknown slider 'yaw'"},
    {"print Contrast\nslider roll 1.5\n", 2, "s.zb:2: bad number '1.5'"},
    {"print Contrast\non now\n", 2, "s.zb:2: 'on' takes no arguments"},
    {"print Contrast\nkeyfast maybe\n", 2, "s.zb:2: keyfast takes on or off, not 'maybe'"},
    {"print Contrast\nprint contrast\n", 2, "s.zb:2: unknown variable 'contrast' (did you mean Contrast?)"},
    {"print Contrast\nexpect Nothing 1\n", 2, "s.zb:2: unknown variable 'Nothing'"},
    {"print Contrast\nprint\n", 2, "s.zb:2: 'print' needs what to print"},
    {"print Contrast\nexpect Contrast\n", 2, "s.zb:2: expect Contrast needs a value"},
    {"print Contrast\nexpect Contrast 3 4\n", 2, "s.zb:2: unexpected argument '4'"},
    {"print Contrast\nexpect Contrast abc\n", 2, "s.zb:2: bad number 'abc'"},
    {"print Contrast\nexpect Contrast 256\n", 2, "s.zb:2: Contrast 256 is outside 0..255"},
    {"print Contrast\nexpect CurrentPage NoSuchPage\n", 2, "s.zb:2: unknown page 'NoSuchPage'"},
    {"print Contrast\nexpect TxBody 00 01\n", 2, "s.zb:2: TxBody has 10 bytes, 2 given"},
    {"print Contrast\nexpect lamp pink\n", 2, "s.zb:2: the lamp is red or maroon, not 'pink'"},
    {"print Contrast\nexpect tx 82 XY\n", 2, "s.zb:2: 'XY' is not a byte"},
    {"print Contrast\nexpect state\n", 2, "s.zb:2: expect takes one variable at a time"},
    {"print Contrast\nexpect lcd .\n", 2, "s.zb:2: cannot read .: is a folder"},
    {"print Contrast\nexpect lcd short.txt\n", 2, "s.zb:2: short.txt line 1 has 2 characters, expected 114"},
    {"print Contrast\nsave png x.png\n", 2, "s.zb:2: save takes lcd or state and a file name"},
    {"print Contrast\nsave state\n", 2, "s.zb:2: 'save state' needs a file name"},
    {"print Contrast\nload lcd x.lcd\n", 2, "s.zb:2: load takes state and a file name"},
    {"print Contrast\nload state\n", 2, "s.zb:2: 'load state' needs a file name"},
    {"print Contrast\nsave lcd\n", 2, "s.zb:2: 'save lcd' needs a file name"},
    {"print Contrast\nprint lcd now\n", 2, "s.zb:2: unexpected argument 'now'"},
    {"print Contrast\nwait 0ms\n", 2, "s.zb:2: time 0 is outside 1..2147483647"},
    {"print Contrast\nwait 5x\n", 2,
     "s.zb:2: bad count '5x' (a number of passes, or a time with its unit: 200ms, 1.5s, 5m)"},
    {"print Contrast\nwait 1.5\n", 2,
     "s.zb:2: bad count '1.5' (a number of passes, or a time with its unit: 200ms, 1.5s, 5m)"},
    {"print Contrast\nwait 0.5ms\n", 2, "s.zb:2: time '0.5ms' is not whole milliseconds"},
    {"print Contrast\nwait 0s\n", 2, "s.zb:2: time 0 is outside 1..2147483647 ms"},
    {"print Contrast\nwait 36000000m\n", 2, "s.zb:2: time 2160000000000 is outside 1..2147483647 ms"},
    {"print Contrast\nwait until Contrast = 3 within 2x\n", 2,
     "s.zb:2: bad within '2x' (a number of passes, or a time with its unit: 200ms, 1.5s, 5m)"},
    {"print Contrast\nexpect health age_ms < 0.5ms\n", 2, "s.zb:2: time '0.5ms' is not whole milliseconds"},
    {"print Contrast\nexpect health bad < 2s\n", 2, "s.zb:2: bad number '2s'"},
    {"print Contrast\nwait until Contrast === 3\n", 2,
     "s.zb:2: unknown comparison '===' (=, !=, <, >, <= or >=)"},
    {"print Contrast\nexpect Contrast = \n", 2, "s.zb:2: bad number '='"},
    {"print Contrast\nwait until Contrast =\n", 2, "s.zb:2: wait until takes NAME OP VALUE [within N]"},
    {"print Contrast\nwait until Contrast ~ 3\n", 2,
     "s.zb:2: unknown comparison '~' (=, !=, <, >, <= or >=)"},
    {"print Contrast\nwait until CurrentPage > DonePage\n", 2,
     "s.zb:2: CurrentPage is compared with = or != only"},
    {"print Contrast\nwait until lamp < red\n", 2, "s.zb:2: the lamp is compared with = or != only"},
    {"print Contrast\nwait until lamp = pink\n", 2, "s.zb:2: the lamp is red or maroon"},
    {"print Contrast\nwait until Contrast = 300\n", 2, "s.zb:2: Contrast 300 is outside 0..255"},
    {"print Contrast\nwait until contrast = 3\n", 2,
     "s.zb:2: unknown variable 'contrast' (did you mean Contrast?)"},
    {"print Contrast\nwait until Contrast = 3 within 0\n", 2, "s.zb:2: within 0 is outside 1..2147483647"},
    {"print Contrast\nwait until Contrast = 3 4\n", 2, "s.zb:2: unexpected argument '4'"},
};

// Status 2 marks a script that cannot be run, where a failed check gives 1. Blank lines and
// comments count in the reported line number: in "print Contrast", an empty line, "# comment",
// "tick x", the fault is at s.zb:4.
TEST(ScriptErrors, AreFoundBeforeAnythingRuns) {
    for (const ErrorCase& c : ScriptErrors) {
        const std::string folder = MakeFolder();
        WriteText(folder + "/short.txt", "#.\n");
        const Outcome o = RunScript(c.script, {}, folder);
        EXPECT_EQ(o.status, c.status) << c.script;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.script << "\nstderr: " << o.err;
        EXPECT_EQ(o.out, "") << c.script;
    }
}

// A script's bytes reach the terminal only escaped: no escape sequence acts,
// a NUL does not cut the message, and a huge word is cut with its length.
TEST(ScriptErrors, RawBytesAreShownEscapedAndAHugeWordIsCut) {
    const struct {
        // A std::string and not a const char*, since one case holds a NUL. That case gives its
        // length, 8 (3 for "fly", 1 for the NUL, 4 for "away"), or the string would end at the
        // NUL.
        std::string line;
        // The whole of standard error. For the huge word that is its first 80 characters and its
        // full length, 10 * 1024 * 1024 = 10485760 bytes.
        std::string message;
    } cases[] = {
        {"\x1b[2J\x1b[31mjump", "s.zb:2: unknown command '\\x1b[2J\\x1b[31mjump'\n"},
        {std::string("fly\0away", 8), "s.zb:2: unknown command 'fly\\x00away'\n"},
        {"slider pitch 9\x07", "s.zb:2: bad number '9\\x07'\n"},
        {std::string(10 * 1024 * 1024, 'x'),
         "s.zb:2: unknown command '" + std::string(80, 'x') + "... (10485760 bytes)'\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = RunScript("print Contrast\n" + c.line + "\n");
        EXPECT_EQ(o.status, 2);
        // Compared whole and not searched: a raw byte let through before or after the escaped text
        // would fail here too.
        EXPECT_EQ(o.err, c.message);
        EXPECT_EQ(o.out, "");
    }
}

// One golden for each way a picture can be malformed: a wrong character, too many bytes, too few
// lines and a line too many. The last three are told apart by their messages, so their sizes
// matter.
TEST(ScriptErrors, ABadGoldenNamesItsFault) {
    const std::string folder = MakeFolder();
    std::string picture = BlankPicture();
    picture[3 * 115 + 7] = 'x';
    WriteText(folder + "/bad.txt", picture);
    // 65 full lines make 65 * 115 = 7475 bytes, more than the longest valid picture, 64 lines with
    // CRLF ends at 64 * 116 = 7424 bytes. So it is refused for its length before its lines are
    // counted.
    WriteText(folder + "/long.txt", BlankPicture() + std::string(114, '.') + "\n");
    // The cut falls just after the tenth line end, so the file holds ten whole lines and no broken
    // one, and the line count is the fault reported.
    WriteText(folder + "/few.txt", BlankPicture().substr(0, 115 * 10));
    const Outcome bad = RunScript("expect lcd bad.txt\n", {}, folder);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("s.zb:1: bad.txt line 4 column 8: 'x' is none of '#', '.' and '?'"),
              std::string::npos)
        << bad.err;
    const Outcome longer = RunScript("expect lcd long.txt\n", {}, folder);
    EXPECT_NE(longer.err.find("cannot read long.txt: longer than a picture (64 lines of 114 characters)"),
              std::string::npos)
        << longer.err;
    // 64 * 115 + 2 = 7362 bytes stay under the 7424 of a CRLF picture, so this file passes the
    // length limit and is caught by its 65th line instead.
    WriteText(folder + "/extra.txt", BlankPicture() + "#\n");
    const Outcome extra = RunScript("expect lcd extra.txt\n", {}, folder);
    EXPECT_NE(extra.err.find("extra.txt has more than 64 lines"), std::string::npos) << extra.err;
    const Outcome few = RunScript("expect lcd few.txt\n", {}, folder);
    EXPECT_NE(few.err.find("few.txt has 10 lines, expected 64"), std::string::npos) << few.err;
}

// A golden's bad pixel, and the name of its file, reach the terminal only
// escaped, from the bench as from zeph-lcd-png.
TEST(ScriptErrors, ABadGoldenPixelIsShownEscaped) {
    const struct {
        char pixel;
        // The pixel as the message must show it. A backslash is expected doubled, which keeps a
        // real one apart from the start of an escape.
        const char* shown;
    } cases[] = {
        {'\x1b', "\\x1b"}, // ESC, which starts a sequence
        {'\x07', "\\x07"}, // BEL, which ends an OSC one
        {'\x9b', "\\x9b"}, // CSI on a terminal of 8-bit controls
        {'\x7f', "\\x7f"}, {'\\', "\\\\"},
    };
    // The name is itself a terminal sequence that sets a window title. A hex escape in C++ takes
    // in every hex digit that follows, so the characters after these two, ']' and '.', must not be
    // hex digits.
    const std::string name = "bad\x1b]0;title\x07.txt";
    const std::string shownName = "bad\\x1b]0;title\\x07.txt";
    for (const auto& c : cases) {
        const std::string folder = MakeFolder();
        std::string picture = BlankPicture();
        picture[3 * 115 + 7] = c.pixel;
        WriteText(folder + "/" + name, picture);
        // The part both programs share. They differ in what stands before it: the bench gives the
        // script line, the name and a space, zeph-lcd-png its own name, the file and a colon.
        const std::string fault =
            "line 4 column 8: '" + std::string(c.shown) + "' is none of '#', '.' and '?'\n";
        const Outcome bench = RunScript("expect lcd " + name + "\n", {}, folder);
        EXPECT_EQ(bench.status, 2) << c.shown;
        EXPECT_EQ(bench.err, "s.zb:1: " + shownName + " " + fault);
        // The same file straight to zeph-lcd-png, with no script between: the name now comes from
        // the command line, and must be escaped there as well.
        const Outcome png = RunProgram(ZEPH_LCD_PNG_PROGRAM, {name, "out.png"}, folder);
        EXPECT_EQ(png.status, 2) << c.shown;
        EXPECT_EQ(png.err, "zeph-lcd-png: " + shownName + ": " + fault);
    }
}

// zeph-lcd-png reads its picture as the bench reads a golden: a regular file
// of at most a picture's length, or a one-line refusal and status 2. (It
// aborted on a folder, filled memory from /dev/zero, waited on a FIFO.)
TEST(ScriptErrors, ZephLcdPngReadsOnlyAPictureSizedRegularFile) {
    const std::string folder = MakeFolder();
    // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would not
    // return. The program has to look at the kind of file first.
    ASSERT_EQ(mkfifo((folder + "/p.fifo").c_str(), 0600), 0);
    // 64 * 115 + 200 = 7560 bytes, past the 7424 of the longest valid picture.
    WriteText(folder + "/long.txt", BlankPicture() + std::string(200, '.'));
    const struct {
        const char* picture;
        const char* says;
    } cases[] = {
        {".", "cannot read .: is a folder\n"},
        {"/dev/zero", "cannot read /dev/zero: is a device, not a regular file\n"},
        {"p.fifo", "cannot read p.fifo: is a FIFO, not a regular file\n"},
        {"long.txt", "cannot read long.txt: longer than a picture (64 lines of 114 characters)\n"},
        {"none.txt", "cannot read none.txt: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const Outcome png = RunProgram(ZEPH_LCD_PNG_PROGRAM, {c.picture, "out.png"}, folder, "", 10);
        EXPECT_EQ(png.status, 2) << c.picture;
        // Equality holds the refusal to a single line: a second message after it would fail the
        // test.
        EXPECT_EQ(png.err, std::string("zeph-lcd-png: ") + c.says);
    }
    // The cases share one folder, so a single look after the loop shows that none of them left an
    // out.png.
    EXPECT_NE(access((folder + "/out.png").c_str(), F_OK), 0);
}

// A failed check is not a script error: the status is 1, the script goes on, and each failure adds
// its line to standard error in script order.
TEST(ExpectFailures, SayTheLineWhatWasExpectedAndWhatWasFound) {
    // The script has no "on", so the unit is still off: Contrast is 0 and the lamp red. Below,
    // after "on" and "wait 80", they are 37 and maroon.
    const Outcome before = RunScript("expect Contrast 37\nprint lamp\n");
    EXPECT_EQ(before.status, 1);
    EXPECT_EQ(before.err, "s.zb:1: expected Contrast=37, found Contrast=0\n");
    EXPECT_EQ(before.out, "Lamp=red\n"); // the script goes on after a failure

    // Inside the run loop: every failure is listed and the bench still exits.
    const Outcome running = RunScript(
        "on\nwait 80\nprint lamp\nexpect lamp red\nexpect Contrast 37\nexpect Contrast 1\nprint Contrast\n");
    EXPECT_EQ(running.status, 1);
    EXPECT_EQ(running.out, "Lamp=maroon\nContrast=37\n");
    EXPECT_EQ(running.err, "s.zb:4: expected Lamp=red, found Lamp=maroon\n"
                           "s.zb:6: expected Contrast=1, found Contrast=37\n");

    // The bytes are given as "82 e5" and reported as "82 E5": the message shows the parsed bytes
    // and not the script's spelling. With nothing sent, the found side is empty quotes.
    const Outcome tx = RunScript("# nothing is sent\nexpect tx 82 e5\n");
    EXPECT_EQ(tx.status, 1);
    EXPECT_EQ(tx.err, "s.zb:2: expect tx: expected '82 E5', found ''\n");

    // Pages are reported by name, and a unit that was never switched on has the page "none".
    const Outcome page = RunScript("expect CurrentPage MainDisplayPage\n");
    EXPECT_EQ(page.err, "s.zb:1: expected CurrentPage=MainDisplayPage, found CurrentPage=none\n");
}

TEST(ExpectFailures, StopOnFailureEndsTheScriptAtTheFirst) {
    const Outcome o =
        RunScript("on\nwait 80\nexpect lamp red\nprint lamp\nexpect Contrast 1\n", {"--stop-on-failure"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "s.zb:3: expected Lamp=red, found Lamp=maroon\n");
}

// Unlike a failed check, a picture that cannot be written gives status 2 and ends the script, so
// the lamp is not printed. The missing folders in the path are not created for it.
TEST(RunErrors, AnUnwritablePictureEndsTheScript) {
    const Outcome o = RunScript("save lcd no/such/folder/x.png\nprint lamp\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("s.zb:1: cannot write "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("No such file or directory"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
}

// One command line with the status and message it must give. Two tests use it differently:
// BadOptionsExitTwoWithAClearMessage searches standard error for the message, while InputLimits
// compares the whole of it for the runs that fail.
struct OptionCase {
    std::vector<std::string> args;
    int status;
    // Only a pointer, so a message put together at run time needs a string that outlives the
    // table, as tooBig does in InputLimits.
    const char* message;
};

TEST(CommandLine, BadOptionsExitTwoWithAClearMessage) {
    // Some rows depend on how words are taken: in "--junit s.zb" the script's name becomes the
    // option's value, which leaves no script. A message that ends in a line end also fixes where
    // its line stops; the others may match just the beginning.
    const OptionCase cases[] = {
        {{}, 2, "zeph-bench: no script given\nTry 'zeph-bench --help'."},
        {{"--bogus", "s.zb"}, 2, "zeph-bench: unknown option '--bogus'"},
        {{"-j", "0", "s.zb"}, 2, "zeph-bench: -j 0: must be 1..1024"},
        {{"--junit", "s.zb"}, 2, "zeph-bench: no script given"},
        {{"--artifacts=", "s.zb"}, 2, "zeph-bench: --artifacts needs a folder"},
        {{"--update=yes", "s.zb"}, 2, "zeph-bench: --update takes no value"},
        {{"s.zb", "--port"}, 2, "zeph-bench: --port needs a device path"},
        {{"--port=", "s.zb"}, 2, "zeph-bench: --port needs a device path"},
        {{"s.zb", "--trace"}, 2, "zeph-bench: --trace needs a file"},
        {{"--trace", "t", "a.zb", "b.zb"}, 2, "zeph-bench: --trace goes with one script run on its own"},
        {{"--port", "p", "-j", "2", "a.zb", "b.zb"}, 2, "zeph-bench: --port runs one script at a time: -j 1"},
        {{"--pass-period", "5", "s.zb"}, 2, "zeph-bench: --pass-period goes with --realtime"},
        {{"--realtime", "--pass-period", "0", "s.zb"}, 2, "zeph-bench: --pass-period 0: must be 1..1000"},
        {{"--realtime", "--pass-period", "1001", "s.zb"},
         2,
         "zeph-bench: --pass-period 1001: must be 1..1000"},
        {{"--timeout", "1500ms", "s.zb"}, 2, "zeph-bench: --timeout 1500ms: must be whole seconds\n"},
        {{"--timeout", "2x", "s.zb"},
         2,
         "zeph-bench: --timeout 2x: must be a time: seconds, or a number with its unit (90s, 5m, 200ms)\n"},
        {{"--realtime", "--pass-period", "2s", "s.zb"},
         2,
         "zeph-bench: --pass-period 2s: must be 1..1000 ms\n"},
        {{"missing.zb"}, 2, "cannot read missing.zb: No such file or directory"},
        {{"--serve", "s.zb"}, 2, "zeph-bench: --serve takes its requests from standard input, not a script"},
        {{"--serve", "-j", "2"}, 2, "zeph-bench: --serve goes without -j, --junit, --shard and --list"},
        {{"--serve", "--shard", "1/2"},
         2,
         "zeph-bench: --serve goes without -j, --junit, --shard and --list"},
        {{"--serve", "--list"}, 2, "zeph-bench: --serve goes without -j, --junit, --shard and --list"},
        {{"--serve", "--timeout", "5"}, 2, "zeph-bench: --serve goes without --timeout"},
        {{"--serve", "--pass-period", "5"}, 2, "zeph-bench: --pass-period goes with --realtime"},
        {{"--serve", "--trace", "t"}, 2, "zeph-bench: --serve goes without --trace"},
        {{"--serve", "--realtime"}, 2, "zeph-bench: --serve runs in virtual time"},
        {{"--serve", "--stop-on-failure"}, 2, "zeph-bench: --serve answers every failure and goes on"},
        {{"--root", ".", "s.zb"}, 2, "zeph-bench: --root goes with --serve or --mcp"},
        {{"--mcp", "s.zb"}, 2, "zeph-bench: --mcp takes its calls from standard input, not a script"},
        {{"--mcp", "--serve"}, 2, "zeph-bench: --mcp and --serve are two ways to serve: one at a time"},
        {{"--mcp", "--html", "h"}, 2, "zeph-bench: --mcp goes without -j, --junit, --html, --shard, --list"},
        {{"--mcp", "--update"}, 2, "zeph-bench: --mcp goes without --timeout, --realtime, --stop-on-failure"},
        {{"--mcp", "--port", "p"},
         2,
         "zeph-bench: --mcp opens no device and writes no file outside its root"},
        {{"--mcp", "--coverage", "c"}, 2, "zeph-bench: --mcp opens no device and writes no file outside"},
        {{"--mcp", "--root", "missing"}, 2, "zeph-bench: --root missing: "},
        {{"--timeline", "always", "s.zb"}, 2, "zeph-bench: --timeline always: must be on or failed"},
        {{"--mcp", "--timeline", "on"}, 2, "zeph-bench: --mcp goes without --timeline"},
    };
    for (const OptionCase& c : cases) {
        const std::string folder = MakeFolder();
        // A good script that would print, so a refusal is down to the options, and empty output
        // shows that the script did not run. missing.zb is not written, which is what its row
        // needs.
        WriteText(folder + "/s.zb", "print lamp\n");
        const Outcome o = RunBench(c.args, folder);
        EXPECT_EQ(o.status, c.status);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
    }
}

// Neither a script nor a golden is read without end: a file too long for what
// it is, is an error naming the limit; a device such as /dev/zero and a FIFO
// (which would wait for a writer for ever) are refused at once.
TEST(InputLimits, ScriptsAndGoldensAreReadOnlyAsFarAsTheyCanGo) {
    const std::string folder = MakeFolder();
    std::string crlfPicture;
    // Two bytes end each line, so the file has 64 * (114 + 2) = 7424 bytes. A length limit set
    // from LF pictures, 7360 bytes, would wrongly refuse it.
    for (int y = 0; y < 64; ++y)
        crlfPicture += std::string(114, '.') + "\r\n";
    WriteText(folder + "/crlf.txt", crlfPicture); // the longest picture there is
    // A full picture and 100 blank lines, 7460 bytes. Nothing but line ends is added, yet the
    // length alone gets it refused.
    WriteText(folder + "/blank-tail.txt", BlankPicture() + std::string(100, '\n'));
    // The unit is off and its screen blank, so the CRLF golden matches, and the lamp line shows
    // that the script ran to its end.
    WriteText(folder + "/ok.zb", "expect lcd crlf.txt\nprint lamp\n");
    // A sparse file one byte beyond the limit: blank lines all the way.
    WriteText(folder + "/big.zb", "");
    // truncate lengthens the file with zero bytes without writing them, so a file past the limit
    // is quick to make. The size follows MaxScriptBytes.
    ASSERT_EQ(truncate((folder + "/big.zb").c_str(), static_cast<off_t>(MaxScriptBytes + 1)), 0);
    // The size is spelled out here while big.zb takes it from MaxScriptBytes: a new limit needs
    // this text changed too.
    const std::string scriptLimit = "longer than 64 MB, the most a script may hold";
    const std::string pictureLimit = "longer than a picture (64 lines of 114 characters)";
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
    // Named, and declared before the table, because OptionCase keeps only the pointer: the text of
    // a temporary would be gone by the time the loop reads it.
    const std::string tooBig = "cannot read big.zb: " + scriptLimit;
    const OptionCase cases[] = {
        {{"ok.zb"}, 0, ""},
        {{"/dev/zero"}, 2, "cannot read /dev/zero: is a device, not a regular file"},
        {{"fifo"}, 2, "cannot read fifo: is a FIFO, not a regular file"},
        {{"big.zb"}, 2, tooBig.c_str()},
    };
    for (const OptionCase& c : cases) {
        const Outcome o = RunBench(c.args, folder);
        EXPECT_EQ(o.status, c.status) << c.args[0] << ": " << o.err;
        if (c.status == 0) {
            EXPECT_EQ(o.out, "Lamp=red\n");
            continue;
        }
        // A script that cannot be read has no line to name, so the message starts with neither
        // "s.zb:" nor the program's name.
        EXPECT_EQ(o.err, std::string(c.message) + "\n");
    }
    // Standard input without an end.
    const std::string command =
        std::string(ZEPH_BENCH_PROGRAM) + " - < /dev/zero > /dev/null 2> " + folder + "/stdin-err.txt";
    // std::system gives a wait status and not an exit code. WIFEXITED comes first, since
    // WEXITSTATUS means something only after a normal exit; a bench killed by a signal fails here.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    std::ifstream err(folder + "/stdin-err.txt");
    std::string line;
    std::getline(err, line);
    // Named as a script, /dev/zero is refused for being a device; as standard input it is read
    // until the limit is passed, so the message is the one about length.
    EXPECT_EQ(line, "cannot read standard input: " + scriptLimit);
    const struct {
        const char* line;
        std::string error;
    } lines[] = {
        {"expect lcd blank-tail.txt", "s.zb:2: cannot read blank-tail.txt: " + pictureLimit},
        {"expect lcd /dev/zero", "s.zb:2: cannot read /dev/zero: is a device, not a regular file"},
        {"expect lcd fifo", "s.zb:2: cannot read fifo: is a FIFO, not a regular file"},
        {"replay fifo", "s.zb:2: cannot read the trace fifo: is a FIFO, not a regular file"},
        {"replay /dev/zero", "s.zb:2: cannot read the trace /dev/zero: is a device, not a regular file"},
    };
    // Each line comes second, after a print, so empty output shows that the refusal came before
    // the run. That goes for the traces of replay as well as for goldens.
    for (const auto& l : lines) {
        const Outcome o = RunScript(std::string("print lamp\n") + l.line + "\n", {}, folder);
        EXPECT_EQ(o.status, 2) << l.line;
        EXPECT_EQ(o.err, l.error + "\n");
        EXPECT_EQ(o.out, "");
    }
}

TEST(CommandLine, HelpDocumentsUsage) {
    const Outcome o = RunBench({"--help"}, MakeFolder());
    EXPECT_EQ(o.status, 0);
    // rfind with position 0 can match only at the very start, so this asks whether the help begins
    // with the usage line; otherwise it gives npos.
    EXPECT_EQ(o.out.rfind("Usage: zeph-bench [OPTIONS] SCRIPT...\n", 0), 0u) << o.out;
    EXPECT_NE(o.out.find("rxframe ADDR B"), std::string::npos);
}

TEST(CommandLine, HelpNamesEveryHealthFigure) {
    const Outcome o = RunBench({"--help"}, MakeFolder());
    EXPECT_EQ(o.status, 0);
    // The eight figures expect health compares, in the commands' column.
    const std::string health =
        "  expect health NAME OP V                    the link's health: bad,\n"
        "                                             attitude_fps, compass_fps, age_ms,\n"
        "                                             attitude_age_ms, compass_age_ms,\n"
        "                                             rx_load_percent, tx_load_percent\n"
        "  replay TRACE";
    // The text is matched with its spacing, its order and the start of the next entry. A figure
    // added, moved or wrapped differently in the help needs the same change here.
    EXPECT_NE(o.out.find(health), std::string::npos) << o.out;
}

TEST(CommandLine, VersionNeedsNoScript) {
    const Outcome o = RunBench({"--version"}, MakeFolder());
    EXPECT_EQ(o.status, 0) << o.err;
    // regex_match must cover the whole output: the name, three numbers and one line end, nothing
    // more. The numbers are left open, so a new version does not break the test.
    EXPECT_TRUE(std::regex_match(o.out, std::regex("zeph-bench [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << o.out;
    EXPECT_EQ(o.err, "");
}

// With "-" there is no script file whose folder could be used, so blank.txt is found in the folder
// the bench runs in. Messages name such a script "-", and its empty first line counts: "fly" is at
// -:2.
TEST(CommandLine, StandardInputTakesFilesFromTheCurrentFolder) {
    const std::string folder = MakeFolder();
    WriteText(folder + "/blank.txt", BlankPicture());
    const Outcome o = RunBench({"-"}, folder, "expect lcd blank.txt\nprint lamp\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "Lamp=red\n");
    const Outcome bad = RunBench({"-"}, folder, "\nfly\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "-:2: unknown command 'fly'\n");
}

// The bench runs in a second, empty folder. blank.txt exists only beside the script, so the check
// passes only if reading goes by the script's folder, and out.png must turn up there too.
TEST(CommandLine, ScriptFilesResolveAgainstTheScriptsFolder) {
    const std::string folder = MakeFolder();
    WriteText(folder + "/blank.txt", BlankPicture());
    WriteText(folder + "/s.zb", "expect lcd blank.txt\nsave lcd out.png\n");
    // Run from elsewhere, naming the script by its full path.
    const Outcome o = RunBench({folder + "/s.zb"}, MakeFolder());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(access((folder + "/out.png").c_str(), F_OK), 0);
}

} // namespace
} // namespace zeph::bench::test
