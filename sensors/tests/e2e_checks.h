// What the end-to-end programs share: printed checks counted into the exit
// status, pumping the instrument until a condition holds, and bringing up
// zeph-sensors with the instrument connected to its pseudo-terminal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sensor_process.h"

namespace e2e {

// Prints the check and counts it when it fails.
void Check(bool ok, const std::string& what);
// Prints the summary; the program's exit status (0 when every check held).
int Summary();

// Pumps the instrument's events until the condition holds; generous limit.
bool PumpUntil(SensorProcess& sensors, const std::function<bool()>& condition, double seconds = 30);

// Starts zeph-sensors, installs the line host (program-start state), runs
// `prepare` if given, waits for the pseudo-terminal and connects to it.
bool StartAndConnect(SensorProcess& sensors, const std::string& program, const std::vector<std::string>& args,
                     void (*prepare)() = nullptr);

} // namespace e2e
