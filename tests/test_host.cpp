#include "tests/test_host.h"

#include <cstring>

#include "core/state.h"
#include "link/framing.h"

namespace zeph::test {
namespace {

TestHost current;

void Events() {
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
    std::vector<u8> bytes{FrameStart, address, static_cast<u8>(body.size())};
    u8 sum = static_cast<u8>(ChecksumSeed ^ address ^ body.size());
    for (u8 b : body) {
        bytes.push_back(b);
        sum ^= b;
    }
    bytes.push_back(sum);
    bytes.push_back(FrameEnd);
    ReceiveBytes(bytes.data(), static_cast<u32>(bytes.size()));
}

} // namespace zeph::test
