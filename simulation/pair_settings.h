// What the simulated sensor pair is set to: the messages' forms and rates,
// the values it flies with, and the faults it plays. zeph-sensors fills it
// from its command line and changes it live from its console; the web page
// takes it as it comes.
#pragma once

#include <string>

namespace sensors {

struct PairSettings {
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
    std::string replay;      // a trace whose rx side is played instead of the flight
    bool replayOnly = false; // with replay: answer no commands
};

} // namespace sensors
