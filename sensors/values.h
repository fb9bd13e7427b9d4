// The values zeph-sensors takes, each with its one range, read the same way
// from the command line, the console and a scenario, so that none of them
// lets through what another refuses.
#pragma once

#include <string>

namespace sensors {

enum class Quantity {
    Heading,    // degrees, 0..359
    Pitch,      // degrees, -90..90
    Bank,       // degrees, -180..180
    Slip,       // -127..127
    Turn,       // tenths of a degree per second, -32767..32767
    RawG,       // 256 to one g, 0..65535
    CircleRate, // degrees per second, -90..90
    Percent,    // 0..100
    DelayMs,    // whole milliseconds, 0..60000; or any time, "0.5s"
    Rate,       // messages per second: 0 (none), or one a day to 100
    BitErrors,  // a bit error rate, 0..1
    BaudError,  // the sender's clock off, percent, -50..50
};

// Reads text as the quantity. On a fault returns false, leaves out as it was
// and says in must what the value must be ("must be 0..359"), for a message
// "NAME VALUE: MUST".
bool ReadQuantity(Quantity quantity, const std::string& text, double& out, std::string& must);

} // namespace sensors
