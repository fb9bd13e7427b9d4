// The command language of zeph-sensors' console and scenarios: one command
// a line, each answered with one line. Values: heading, pitch, bank, slip,
// turn, g; the flight: gentle, fixed, circle; status bits: range,
// negative-g; faults: silent, drop, corrupt, delay; faults of the wire:
// noise, baud, gap, break, glitch; rates: rate,
// attitude-rate, heading-rate; bytes by hand: send, frame, badframe, burst;
// and show, help, quit.
#pragma once

#include <functional>
#include <string>

#include "sensors/paced_writer.h"
#include "simulation/sensor_pair.h"

namespace sensors {

// What a command acts on.
struct Session {
    SensorPair& pair;
    const ReceiverCounts& line;  // the frames taken from the line
    Clock::time_point now;       // the sensors' clock
    Clock::time_point lineNow;   // the wall clock, the line's
    PacedWriter* wire = nullptr; // the wire the frames go out on, for show
    bool quit = false;
};

// A checked command, ready to run: returns its one-line answer.
using Command = std::function<std::string(Session&)>;

// Reads one line (without its line end). Returns false for a bad line, with
// the reason and what is allowed in `error` (one line, no "error:" prefix).
// A word that begins with '#' starts a comment; a line of no command (blank,
// or a comment) gives true with `command` empty.
bool ParseCommand(const std::string& line, Command& command, std::string& error);

// The answer to a bad line on the console.
std::string ErrorAnswer(const std::string& error);

// The frame counts, as printed at the end.
std::string SentSummary(const SendCounts& sent);
std::string ReceivedSummary(const ReceiverCounts& line, const ReceiveCounts& pair);

} // namespace sensors
