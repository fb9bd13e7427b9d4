/*
 * Puts one shared TestHost behind the table of functions the program calls as its host. FreshHost
 * clears the program's state, empties the record and installs the table. It returns the same
 * object each time, so a second call wipes what an earlier reference shows.
 */
#include "tests/test_host.h"

#include <cstring>

#include "core/state.h"
#include "link/framing.h"
#include "link/tests/test_frames.h"

namespace zeph::test {
namespace {

TestHost current;

void Events() {
    // Counted before the call, so passes start at 1 and nested ones keep counting on.
    ++current.passes;
    if (current.onEvents) current.onEvents(current.passes);
}
void Present() {
    ++current.frames;
    std::memcpy(current.lastFrame, FrameBuffer, FrameBufferSize);
}
void Visible(bool) {}
void SetLamp(Lamp colour) { current.lamp = colour; }
bool KeyFast() { return current.keyFast; }
bool Connected() { return current.connected; }
void Write(u8 b) { current.tx.push_back(b); }
void Log(const char* line) { current.log.emplace_back(line); }

const HostInterface Interface{Events, Present, Visible, SetLamp, KeyFast, Connected, Write, Log};

} // namespace

TestHost& FreshHost() {
    ResetAllState();
    current = TestHost{};
    InstallHost(&Interface);
    return current;
}

void ReceiveFrame(u8 address, const std::vector<u8>& body) {
    Feed(Frame(address, body));
}

} // namespace zeph::test
