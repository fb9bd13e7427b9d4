// A small host for the unit tests: it records what the instrument presents,
// logs and writes, and runs a test's own code as the host's event processing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/types.h"
#include "core/host.h"
#include "lcd/framebuffer.h"

namespace zeph::test {

struct TestHost {
    // Called once per event-processing pass, with the pass number from 1.
    std::function<void(int pass)> onEvents;
    int passes = 0;
    int frames = 0; // presentations
    bool connected = false;
    bool keyFast = false;
    Lamp lamp = Lamp::Maroon;
    std::vector<std::string> log;
    std::vector<u8> tx;
    u8 lastFrame[FrameBufferSize] = {};
};

// Starts a test from program start: every variable 0, this host installed.
TestHost& FreshHost();

// Feeds a whole frame (start byte, address, length, body, checksum, end byte).
void ReceiveFrame(u8 address, const std::vector<u8>& body);

} // namespace zeph::test
