// Runs the zeph-bench program as a user would, in a folder of its own.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace zeph::bench::test {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A fresh folder under the test's temporary folder, removed when the test
// process ends (ZEPH_KEEP_TEST_FOLDERS=1 keeps it, to look at).
std::string MakeFolder();
void WriteText(const std::string& path, const std::string& text);

// Runs zeph-bench with args in folder; stdinText becomes its standard input.
// cpuSeconds, when not 0, limits the processor time of it and of every
// process it starts: one that runs on past it is ended by a signal.
// wallSeconds, when not 0, bounds the run on the wall clock, for a bench
// that could sleep rather than spin: past it the bench and every process it
// started are killed, and the outcome's status is -2.
Outcome RunBench(const std::vector<std::string>& args, const std::string& folder,
                 const std::string& stdinText = "", int cpuSeconds = 0, int wallSeconds = 0);
// The same for another of the programs (ZEPH_LCD_PNG_PROGRAM).
Outcome RunProgram(const char* program, const std::vector<std::string>& args, const std::string& folder,
                   const std::string& stdinText = "", int cpuSeconds = 0, int wallSeconds = 0);

std::string ReadText(const std::string& path);

// A screen picture as the bench prints and reads it: 64 lines of 114 '.'
// (light) each; PictureWith makes the given (x, y) pixels '#' (dark).
std::string BlankPicture();
std::string PictureWith(std::initializer_list<std::pair<int, int>> dark);

// A script of text written to folder/s.zb, run as "zeph-bench [options] s.zb".
Outcome RunScript(const std::string& text, const std::vector<std::string>& options = {},
                  const std::string& folder = MakeFolder());

// A bench started in folder with its standard output on a pipe, for tests
// that act while it runs. Standard error goes to folder/.stderr.
struct RunningBench {
    int pid = -1;
    int out = -1; // read end of its standard output
    std::string folder;
    std::string printed;
    // Reads its output until marker has been printed (false after 30 s or at its end).
    bool ReadUntil(const std::string& marker);
    // Reads the rest of its output and waits for it to end; returns the outcome.
    Outcome Finish();
};
// closeInChild: a descriptor of the test's that the bench must not inherit.
RunningBench StartBench(const std::vector<std::string>& args, const std::string& folder,
                        int closeInChild = -1);

} // namespace zeph::bench::test
