// Command-line options of zeph-sensors.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "sensors/paced_writer.h"
#include "simulation/pair_settings.h"

namespace sensors {

// The pair's settings, and what only the program around it needs: the line,
// the trace, the scenario and how a replay is played.
struct Options : PairSettings {
    std::string port;                    // a serial device; empty: create a pseudo-terminal
    std::string link;                    // a symbolic link to the pseudo-terminal, if wanted
    bool forceLink = false;              // take the link even from a running simulator
    std::string trace;                   // a trace of every frame both ways; "-" standard output
    std::string scenario;                // a file of timed console commands, if any
    bool ignoreStdin = false;            // accepted, without effect
    double replaySpeed = 1;              // trace time runs this many times as fast
    bool replayLoop = false;             // start the trace over after its end
    Overload overload = Overload::Queue; // what a line offered more than it carries does
    double noise = 0;                    // the wire's bit error rate
    double baudError = 0;                // the sender's clock off, in percent
    int gapMs = 0;                       // the sender's pause between bytes
    std::chrono::microseconds second = std::chrono::seconds(1); // a second of the sensors' clock
};

// Parses argv. On a bad option prints a message to stderr and returns
// nothing with exitCode 2; on --help prints the help and returns nothing
// with exitCode 0.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode);

} // namespace sensors
