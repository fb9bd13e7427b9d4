// A host for the instrument on a serial line (here the pseudo-terminal of
// zeph-sensors): event processing reads the line and runs the 100 ms timer
// by the wall clock.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

bool ConnectLine(const std::string& path);
void DisconnectLine();
// Installs the host; the instrument's state starts from program start.
void InstallLineHost();
// From now on the timer ticks every `period` of the wall clock instead of
// 100 ms: for silent sensors, whose answer does not come however long the
// instrument waits. The default, 20 ms, is still longer than the longest
// frame the sensors send takes on the line (21 bytes, 10.9 ms), so that a
// frame the display waits for before it sends costs it at most one tick; with
// both sensors silent the line stays quiet and a shorter period will do.
// InstallLineHost goes back to the timer's own pace.
void TickFast(std::chrono::milliseconds period = std::chrono::milliseconds(20));

// The whole frames that came in on the line since InstallLineHost, counted
// apart from the instrument's receiver: with a good checksum, and spoilt.
struct LineFrames {
    unsigned long good = 0;
    unsigned long spoilt = 0;
};
LineFrames ReceivedFrames();
// Every byte that came in on the line since InstallLineHost, in order.
const std::vector<unsigned char>& ReceivedBytes();

} // namespace e2e
