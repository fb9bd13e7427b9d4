// Command-line options of zeph-sensors.
#pragma once

#include <optional>
#include <string>

namespace sensors {

struct Options {
    std::string port;         // a serial device; empty: create a pseudo-terminal
    std::string link;         // a symbolic link to the pseudo-terminal, if wanted
    bool forceLink = false;   // take the link even from a running simulator
    std::string trace;        // a trace of every frame both ways; "-" standard output
    int form = 18;            // attitude message body length: 16 or 18
    int subFormat = 0;        // 0, 4 or 5 (tenths of a degree)
    double attitudeRate = 10; // messages per second
    double headingRate = 10;
    bool fixed = false; // fixed values instead of the flight profile
    double heading = 0, pitch = 0, bank = 0, slip = 0, turn = 0, g = 256;
    int status = 0; // status byte of the attitude messages
    int tilt = 1;   // tilt mode reported by the compass sensor
    bool attitudeSilent = false;
    bool compassSilent = false;
    int delayMs = 0; // answers to commands come this much later
    double dropPercent = 0;
    double corruptPercent = 0;
    unsigned seed = 1;
    std::string scenario;     // a file of timed console commands, if any
    bool ignoreStdin = false; // accepted, without effect
    std::string replay;       // a trace whose rx side is played instead of the flight
    double replaySpeed = 1;   // trace time runs this many times as fast
    bool replayLoop = false;  // start the trace over after its end
    bool replayOnly = false;  // with replay: answer no commands
};

// Parses argv. On a bad option prints a message to stderr and returns
// nothing with exitCode 2; on --help prints the help and returns nothing
// with exitCode 0.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode);

} // namespace sensors
