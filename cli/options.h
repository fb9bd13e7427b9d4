// One way to read a command line, shared by the command-line programs.
//
// Options are "--name VALUE" or "--name=VALUE"; switches are "--name"; an
// argument that does not start with '-' (or is "-" alone) is an operand.
// The first fault ends the walk and is reported as
//     PROGRAM: MESSAGE
//     Try 'PROGRAM --help'.
// after which the program exits with UsageStatus. A value out of its range
// names the range: "--heading 400: must be 0..359". Arguments quoted in a
// message are shown as cli/message_text.h says (escaped, a long one cut).
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include "cli/durations.h"

namespace zeph::cli {

// The exit status of a program given a bad command line.
inline constexpr int UsageStatus = 2;

// Prints "PROGRAM VERSION" on standard output, the answer to --version.
void PrintVersion(const char* program);

// A value read and checked against the closed range lo..hi. On a fault the
// result is false, `out` keeps what it held and `must` says what the value
// must be ("must be 0..359", "must be a number -90..90"), for a message of
// the form "NAME VALUE: MUST". Shared by the command line and the programs'
// own command languages.
bool ReadReal(const std::string& text, double lo, double hi, double& out, std::string& must);
bool ReadWhole(const std::string& text, long lo, long hi, long& out, std::string& must);

// Walks argv once. Typical use:
//     Arguments args("zeph-x", argc, argv);
//     while (args.Next()) {
//         if (args.Switch("--fast")) fast = true;
//         else if (args.Option("--rate", "a number")) args.Real(0, 100, rate);
//         else if (args.Operand()) file = args.Current();
//         else args.Unknown();
//     }
//     if (args.Failed()) return cli::UsageStatus;
class Arguments {
  public:
    // report: where the fault is printed (nullptr: kept only in Message()).
    Arguments(const char* program, int argc, char** argv, std::FILE* report = stderr);

    // Moves to the next argument; false at the end and after a fault.
    bool Next();
    // The argument as given ("--rate=5" stays whole).
    const std::string& Current() const { return current_; }

    // True when the argument is "-h" or "--help".
    bool Help() const;
    // True when the argument is "--version".
    bool Version() const;
    // True when the argument is the switch NAME; "NAME=..." is a fault.
    bool Switch(const char* name);
    // True when the argument is the option NAME; its value is then in
    // Value(). A missing or empty value is the fault "NAME needs WHAT".
    bool Option(const char* name, const char* what);
    const std::string& Value() const { return value_; }
    // True when the argument is an operand.
    bool Operand() const;
    // Reports the argument as an unknown option or an unexpected operand.
    void Unknown();

    // The value of the option just taken, read and checked against the
    // closed range lo..hi. On a fault `out` keeps what it held.
    bool Real(double lo, double hi, double& out);
    template <typename T> bool Whole(long lo, long hi, T& out) {
        long v = 0;
        if (!WholeIn(lo, hi, v)) return false;
        out = static_cast<T>(v);
        return true;
    }
    // The value, a time (cli/durations.h) in whole units of `plain` within
    // lo..hi of them: with seconds plain, "--timeout 90", "90s" and "1.5m"
    // are all 90.
    template <typename T> bool Time(TimeUnit plain, long lo, long hi, T& out) {
        long v = 0;
        if (!TimeIn(plain, lo, hi, v)) return false;
        out = static_cast<T>(v);
        return true;
    }
    // The value, a whole number that must be one of `allowed`.
    template <typename T> bool Among(std::initializer_list<long> allowed, T& out) {
        long v = 0;
        if (!WholeAmong(allowed, v)) return false;
        out = static_cast<T>(v);
        return true;
    }
    // The value, one of `words`: returns its index, or -1 after a fault.
    int Word(std::initializer_list<const char*> words);

    // Reports the value of the option just taken as "NAME VALUE: MUST".
    void FailValue(const std::string& must);
    // Reports a fault in the program's own words (e.g. "no script given");
    // only the first fault is kept and printed.
    void Fail(const std::string& message);
    bool Failed() const { return failed_; }
    // The report of the fault, both lines, or "" when there was none.
    const std::string& Message() const { return message_; }

  private:
    bool WholeIn(long lo, long hi, long& out);
    bool TimeIn(TimeUnit plain, long lo, long hi, long& out);
    bool WholeAmong(std::initializer_list<long> allowed, long& out);

    const char* program_;
    int argc_;
    char** argv_;
    std::FILE* report_;
    int next_ = 1;
    std::string current_;
    std::string name_; // the option last taken
    std::string value_;
    bool failed_ = false;
    std::string message_;
};

} // namespace zeph::cli
