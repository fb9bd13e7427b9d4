/*
 * Tests Arguments through Parse, a small program's option loop that copies what it read, and any
 * fault, into a Parsed. The tests compare its fields and the exact message text. The last test
 * drives Arguments by hand instead, to look at the result of single calls. No report stream is
 * given, so faults are read from the message and not printed.
 */
#include "cli/options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zeph::cli {
namespace {

// A parse of a small program: --fast, --rate N (0..100), --count N (0..9),
// --form 16|18, --side left|right, and one operand.
struct Parsed {
    bool fast = false;
    // The default lies inside 0..100 and differs from the values the tests pass, so a stored value
    // can be told from an untouched one.
    double rate = 10;
    int count = 1;
    int form = 18;
    // The index Word returns: 0 for left, 1 for right, -1 after a fault.
    int side = 0;
    std::string file;
    bool help = false;
    bool failed = false;
    std::string message;
};

Parsed Parse(std::vector<std::string> words) {
    std::vector<char*> argv{const_cast<char*>("prog")};
    // The pointers go into words, which is a parameter by value and so outlives args.
    for (std::string& w : words)
        argv.push_back(w.data());
    Parsed p;
    Arguments args("prog", static_cast<int>(argv.size()), argv.data(), nullptr);
    while (args.Next()) {
        if (args.Help())
            p.help = true;
        else if (args.Switch("--fast"))
            p.fast = true;
        else if (args.Option("--rate", "a number"))
            args.Real(0, 100, p.rate);
        else if (args.Option("--count", "a number"))
            args.Whole(0, 9, p.count);
        else if (args.Option("--form", "16 or 18"))
            args.Among({16, 18}, p.form);
        else if (args.Option("--side", "a side"))
            p.side = args.Word({"left", "right"});
        else if (args.Operand() && p.file.empty())
            p.file = args.Current();
        else
            args.Unknown();
    }
    // Only the end of the walk can show that the operand is missing. A request for help excuses
    // it.
    if (!args.Failed() && p.file.empty() && !p.help) args.Fail("no file given");
    p.failed = args.Failed();
    p.message = args.Message();
    return p;
}

TEST(Arguments, ReadsEveryKindOfArgument) {
    // Mixes both ways of giving a value, as the next word and after '='. The lone "-" at the end
    // is an operand and becomes the file.
    const Parsed p = Parse({"--fast", "--rate", "2.5", "--count=0", "--form", "16", "--side=right", "-"});
    EXPECT_FALSE(p.failed) << p.message;
    EXPECT_TRUE(p.fast);
    EXPECT_EQ(p.rate, 2.5);
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.form, 16);
    EXPECT_EQ(p.side, 1);
    EXPECT_EQ(p.file, "-");
    EXPECT_EQ(p.message, "");
}

TEST(Arguments, TheEndsOfARangeAreInside) {
    // "-0" reads as negative zero, which compares equal to 0 and so lies inside the range.
    for (const char* rate : {"0", "100", "-0"}) {
        EXPECT_FALSE(Parse({"--rate", rate, "f"}).failed) << rate;
    }
    EXPECT_EQ(Parse({"--count", "9", "f"}).count, 9);
    // "-5e-1" alone would be a number, -0.5; the trailing x makes the whole text none.
    EXPECT_EQ(Parse({"--rate=-5e-1x", "f"}).rate, 10) << "a bad value leaves the default";
}

TEST(Arguments, HelpNeedsNoOperand) {
    const Parsed p = Parse({"--help"});
    EXPECT_TRUE(p.help);
    EXPECT_FALSE(p.failed);
}

struct FaultCase {
    std::vector<std::string> args;
    const char* message; // the first line, after "prog: "
};

TEST(Arguments, EveryFaultNamesTheProgramAndTheWayToHelp) {
    // The form of a value is judged before its range: "nan" and "0x10" are told to be a number,
    // while "100.5" and "-1" are numbers and are told only the range. The twenty nines do not fit
    // a long and so count as no whole number.
    const FaultCase cases[] = {
        {{}, "no file given"},
        {{"--bogus", "f"}, "unknown option '--bogus'"},
        {{"f", "g"}, "unexpected argument 'g'"},
        {{"f", "--rate"}, "--rate needs a number"},
        {{"--rate=", "f"}, "--rate needs a number"},
        {{"--rate", "", "f"}, "--rate needs a number"},
        {{"--rate", "x", "f"}, "--rate x: must be a number 0..100"},
        {{"--rate", "nan", "f"}, "--rate nan: must be a number 0..100"},
        {{"--rate", "0x10", "f"}, "--rate 0x10: must be a number 0..100"},
        {{"--rate", "100.5", "f"}, "--rate 100.5: must be 0..100"},
        {{"--rate", "-1", "f"}, "--rate -1: must be 0..100"},
        {{"--count", "1.5", "f"}, "--count 1.5: must be a whole number 0..9"},
        {{"--count", "10", "f"}, "--count 10: must be 0..9"},
        {{"--count", "99999999999999999999", "f"},
         "--count 99999999999999999999: must be a whole number 0..9"},
        {{"--form", "17", "f"}, "--form 17: must be 16 or 18"},
        {{"--side", "up", "f"}, "--side up: must be left or right"},
        {{"--fast=yes", "f"}, "--fast takes no value"},
        // Only the first fault is told.
        {{"--bogus", "--count", "10"}, "unknown option '--bogus'"},
    };
    for (const FaultCase& c : cases) {
        const Parsed p = Parse(c.args);
        EXPECT_TRUE(p.failed) << c.message;
        EXPECT_EQ(p.message, std::string("prog: ") + c.message + "\nTry 'prog --help'.\n");
    }
}

// Three choices are needed to see both separators, the comma and the "or". Since 2 lies between 0
// and 4, the test also shows that the choices are not taken as a range.
TEST(Arguments, AmongListsEveryChoice) {
    std::vector<std::string> words{"prog", "--sub", "2"};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    // The count of 3 includes the program name, which Next skips.
    Arguments args("prog", 3, argv.data(), nullptr);
    int sub = 0;
    ASSERT_TRUE(args.Next());
    ASSERT_TRUE(args.Option("--sub", "a sub-format"));
    EXPECT_FALSE(args.Among({0, 4, 5}, sub));
    EXPECT_EQ(args.Message(), "prog: --sub 2: must be 0, 4 or 5\nTry 'prog --help'.\n");
    EXPECT_FALSE(args.Next()) << "the walk ends at the first fault";
}

} // namespace
} // namespace zeph::cli
